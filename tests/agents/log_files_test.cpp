/*
 * Checks the three helpers that find and cut up agent logs: the recursive search for .jsonl files,
 * the choice of the newest one and the splitting of text into lines. The search appends to a list
 * given by the caller, and two tests rely on that by passing a list that is already filled. The
 * file tests work in a temporary HOME, while the line splitting needs only strings.
 */
#include "agents/log_files.h"
#include "support/temp_home.h"

#include <algorithm>
#include <gmock/gmock.h>

namespace quietpad {
namespace {

namespace fs = std::filesystem;
using LogFilesTest = testing::TempHome;

// Directory iteration has no fixed order, so the names are sorted before comparing. Making them
// relative keeps the temporary HOME out of the expected values.
std::vector<std::string> relative(const std::vector<fs::path>& files, const fs::path& base) {
    std::vector<std::string> out;
    for (auto const& file : files)
        out.push_back(file.lexically_relative(base).string());
    std::ranges::sort(out);
    return out;
}

TEST_F(LogFilesTest, CollectsFilesWithExactlyTheJsonlExtensionAtAnyDepth) {
    auto const root = home() / "sessions";
    // The name ".jsonl" is left out because a leading dot starts a file name and not an extension.
    // A folder called folder.jsonl is not collected itself, but the walk still enters it.
    for (auto const* name :
         {"a.jsonl", "2026/03/04/b.jsonl", "2026/03/05/deep/c.jsonl", "upper.JSONL",
          "backup.jsonl.bak", "plain.json", ".jsonl", "folder.jsonl/inside.jsonl"})
        write(root / name, "{}\n");
    // A link back up the tree is not followed, or the walk would go round in circles.
    fs::create_directory_symlink(root, root / "2026/loop");

    std::vector<fs::path> files;
    agents::collect_jsonl_files(root, files);
    EXPECT_THAT(relative(files, root),
                ::testing::ElementsAre("2026/03/04/b.jsonl", "2026/03/05/deep/c.jsonl", "a.jsonl",
                                       "folder.jsonl/inside.jsonl"));

    // A missing root adds nothing and leaves the four files found before in place.
    agents::collect_jsonl_files(home() / "missing", files);
    EXPECT_EQ(files.size(), 4u);
}

TEST_F(LogFilesTest, TheWalkStopsAtFiveHundredFiles) {
    auto const root = home() / "sessions";
    // Four folders of 130 files make 520, so the limit is reached inside the tree, after more than
    // one folder.
    for (int day = 0; day < 4; ++day) {
        for (int i = 0; i < 130; ++i)
            write(root / std::to_string(day) / ("r" + std::to_string(i) + ".jsonl"), "");
    }
    std::vector<fs::path> files;
    agents::collect_jsonl_files(root, files);
    EXPECT_EQ(files.size(), 500u);

    // The limit counts what the list already holds.
    std::vector<fs::path> prefilled(498, fs::path("x.jsonl"));
    // With 498 entries present, only two of the 520 files may still be added.
    agents::collect_jsonl_files(root, prefilled);
    EXPECT_EQ(prefilled.size(), 500u);
}

TEST_F(LogFilesTest, NewestFileRanksByModificationTimeAndLaterWinsTies) {
    auto const t0 = fs::file_time_type::clock::now() - std::chrono::hours(1);
    auto const a = write(home() / "a.jsonl", "");
    auto const b = write(home() / "b.jsonl", "");
    auto const c = write(home() / "c.jsonl", "");
    // a and c share one time and b is a single nanosecond older, so a comparison in whole seconds
    // would see three equal files.
    fs::last_write_time(a, t0 + std::chrono::nanoseconds(2));
    fs::last_write_time(b, t0 + std::chrono::nanoseconds(1));
    fs::last_write_time(c, t0 + std::chrono::nanoseconds(2));
    auto const gone = home() / "gone.jsonl";

    EXPECT_EQ(agents::newest_file({}), std::nullopt);
    EXPECT_EQ(agents::newest_file({a, b}), a); // by the nanosecond
    EXPECT_EQ(agents::newest_file({b, a}), a);
    EXPECT_EQ(agents::newest_file({a, c}), c); // a tie goes to the later one
    EXPECT_EQ(agents::newest_file({c, a}), a);
    EXPECT_EQ(agents::newest_file({b, gone}), b); // no time ranks below every time
    EXPECT_EQ(agents::newest_file({gone, b}), b);
    // A file without a readable time is still returned when it is the only candidate.
    EXPECT_EQ(agents::newest_file({gone}), gone);
}

TEST(SplitLines, CutsAtLineFeedsAndDropsOneCarriageReturn) {
    struct Case {
        std::string_view text;
        std::vector<std::string_view> want;
    };
    // A final line feed ends the last line and opens no empty one, while feeds at the start do
    // give empty lines. The carriage return goes only when a feed follows it, so "tail\r" keeps
    // its own.
    const Case kCases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\r\n", {"a\r"}},
        {"\n\nx", {"", "", "x"}},
        {"tail\r", {"tail\r"}},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(agents::split_lines(c.text), c.want);
    }
}

} // namespace
} // namespace quietpad
