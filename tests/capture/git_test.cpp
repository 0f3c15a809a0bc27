#include "capture/git.h"
#include "capture_fixture.h"
#include "platform/utf8.h"

namespace quietpad {
namespace {

using GitTest = testing::CaptureTest;

std::string repeat(std::string_view unit, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += unit;
    return out;
}

TEST(CapDiff, KeepsWholeCharactersUpToTheLimit) {
    std::string const suffix = "\n\u2026 (diff truncated)";
    std::string const euro = "\u20ac"; // three bytes
    struct Case {
        std::string name, in, want;
    };
    Case const cases[] = {
        {"empty", "", ""},
        {"exactly the limit", std::string(6000, 'a'), std::string(6000, 'a')},
        {"one byte over", std::string(6001, 'a'), std::string(6000, 'a') + suffix},
        {"character straddling the limit is dropped whole", std::string(5998, 'a') + euro + "b",
         std::string(5998, 'a') + suffix},
        {"character ending exactly at the limit is kept", std::string(5997, 'a') + euro + "b",
         std::string(5997, 'a') + euro + suffix},
        {"four-byte characters", repeat("\U0001F600", 1501), repeat("\U0001F600", 1500) + suffix},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(capture::cap_diff(c.in), c.want);
    }
}

TEST(PresentDiff, BlankCountsAsAbsent) {
    EXPECT_EQ(capture::present_diff(""), std::nullopt);
    EXPECT_EQ(capture::present_diff(" \n\t\u00a0"), std::nullopt);
    EXPECT_EQ(capture::present_diff(" -a\n"), std::optional<std::string_view>(" -a\n"));
}

TEST_F(GitTest, RunGitAnswersTrimmedOutputAndIgnoresTheExitStatus) {
    auto const repo = make_repo("api");
    EXPECT_EQ(capture::run_git(repo, {"log", "-1", "--pretty=%s"}).value(), "initial");
    // A failing git command is no error: it printed nothing on standard output.
    auto const failed = capture::run_git(repo, {"show", "no-such-revision"});
    ASSERT_TRUE(failed) << failed.error();
    EXPECT_EQ(*failed, "");
    // Outside any repository git fails the same way.
    EXPECT_EQ(capture::run_git(home(), {"log", "-1"}).value(), "");
}

TEST_F(GitTest, RunGitReplacesIllFormedUtf8) {
    auto const repo = make_repo("api");
    write(repo / "bytes.txt", "caf\xe9\n");
    git(repo, {"add", "bytes.txt"});
    git(repo, {"commit", "-q", "-m", "bytes"});
    EXPECT_EQ(capture::run_git(repo, {"show", "HEAD:bytes.txt"}).value(), "caf\uFFFD");
}

TEST_F(GitTest, RunGitFailsOnlyWhenGitCannotStart) {
    auto const missing_dir = capture::run_git(home() / "missing", {"status"});
    ASSERT_FALSE(missing_dir);
    EXPECT_EQ(missing_dir.error(), "No such file or directory");

    std::string const path = std::getenv("PATH");
    ::setenv("PATH", (home() / "empty-bin").c_str(), 1);
    auto const no_git = capture::run_git(home(), {"--version"});
    ::setenv("PATH", path.c_str(), 1);
    ASSERT_FALSE(no_git);
    EXPECT_EQ(no_git.error(), "No such file or directory");
}

TEST_F(GitTest, WorkingTreeDiffShowsUncommittedChangesCapped) {
    auto const repo = make_repo("api");
    EXPECT_EQ(capture::working_tree_diff(repo), "");

    write(repo / "README", "hello\nworld\n");
    auto const small = capture::working_tree_diff(repo);
    EXPECT_TRUE(small.starts_with("diff --git a/README b/README")) << small;
    EXPECT_TRUE(small.ends_with("+world")) << small;

    std::string big;
    for (int i = 0; i < 400; ++i)
        big += "line " + std::to_string(i) + " \u00e9\u00e9\u00e9\u00e9\n";
    write(repo / "README", big);
    auto const capped = capture::working_tree_diff(repo);
    EXPECT_TRUE(capped.ends_with("\n\u2026 (diff truncated)"));
    EXPECT_LE(capped.size(), 6000 + std::string_view("\n\u2026 (diff truncated)").size());
    EXPECT_TRUE(platform::is_valid_utf8(capped));

    // Not a repository, or a missing folder: no diff.
    EXPECT_EQ(capture::working_tree_diff(home()), "");
    EXPECT_EQ(capture::working_tree_diff(home() / "missing"), "");
}

} // namespace
} // namespace quietpad
