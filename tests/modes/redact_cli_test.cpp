// "--qtpd-redact" over a log written before secrets were replaced: the dry run lists and changes
// nothing, the run replaces in place, and a kill at any moment leaves every file whole.
#include "platform/json.h"
#include "support/process.h"
#include "support/temp_home.h"
#include "tasks/task_json.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace quietpad {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Made up for this test.
constexpr std::string_view kToken = "ghp_Abcdefghij0123456789ABCDEFGHIJklmnop";
constexpr std::string_view kKeyId = "AKIAZ7QX4NR2KD5PLM3W";

std::string entry_text(std::string_view body) {
    return "---\nid: entry-001-bug\ntimestamp: 2026-12-01T10:00:00+00:00\ntag: bug\ntitle: "
           "Login broke\n---\n\n" +
           std::string(body) + "\n";
}

class RedactCli : public testing::TempHome {
protected:
    testing::ProcessOptions options() const {
        testing::ProcessOptions out;
        out.env = {{"HOME", home().string()},
                   {"XDG_CONFIG_HOME", config_dir().string()},
                   {"XDG_DESKTOP_DIR", desktop().string()}};
        out.deadline = 120s;
        return out;
    }
    testing::ProcessResult redact(std::vector<std::string> args) const {
        args.insert(args.begin(), {testing::quietpad_exe().string(), "--qtpd-redact"});
        return testing::run_process(args, options());
    }
    fs::path session() const { return default_root() / "demo" / "2026-12-01" / "session-01"; }
};

TEST_F(RedactCli, TheDryRunListsWhatTheRunReplaces) {
    auto const leaky =
        write(session() / "entry-001-bug.md",
              entry_text("tried `curl -H \"Authorization: token " + std::string(kToken) +
                         "\"`\n\nkey id " + std::string(kKeyId) + " in the log"));
    auto const clean = write(session() / "entry-002-note.md", entry_text("nothing here"));
    auto board_cards = tasks::parse_board(
        R"([{"id":"task-1","title":"Rotate","description":"old key )" + std::string(kKeyId) +
        R"(","tag":"bug","column":"todo","source":"ai","createdAt":"2026-12-01T10:00:00Z","updatedAt":"2026-12-01T10:00:00Z"}])");
    ASSERT_TRUE(board_cards) << board_cards.error();
    auto const board =
        write(default_root() / "demo" / "tasks.json", tasks::format_board(*board_cards));
    auto const before_leaky = read(leaky);
    auto const before_board = read(board);

    auto const dry = redact({"--dry-run"});
    ASSERT_EQ(dry.exit_code, 0) << dry.err;
    EXPECT_EQ(dry.out, "demo/2026-12-01/session-01/entry-001-bug.md:8: GitHub token\n"
                       "demo/2026-12-01/session-01/entry-001-bug.md:10: AWS access key id\n"
                       "demo/tasks.json:5: AWS access key id\n"
                       "3 secrets in 2 files; nothing changed (dry run)\n");
    EXPECT_EQ(read(leaky), before_leaky);
    EXPECT_EQ(read(board), before_board);

    auto const run = redact({});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("3 secrets in 2 files; replaced in 2 files\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(read(leaky),
              entry_text("tried `curl -H \"Authorization: token [redacted: GitHub "
                         "token]\"`\n\nkey id [redacted: AWS access key id] in the log"));
    EXPECT_EQ(read(clean), entry_text("nothing here"));
    auto const cards = tasks::parse_board(read(board));
    ASSERT_TRUE(cards) << read(board);
    EXPECT_EQ(cards->at(0).description, "old key [redacted: AWS access key id]");

    // A second pass has nothing left to do; a wrong argument is refused.
    EXPECT_EQ(redact({}).out, "0 secrets in 0 files; replaced in 0 files\n");
    auto const wrong = redact({"--now"});
    EXPECT_EQ(wrong.exit_code, 1);
    EXPECT_NE(wrong.err.find("Unknown argument: --now"), std::string::npos) << wrong.err;
}

TEST_F(RedactCli, AKillMidwayLeavesEveryFileWhole) {
    constexpr int kFiles = 400;
    std::string const raw = entry_text("token " + std::string(kToken));
    std::string const cleaned = entry_text("token [redacted: GitHub token]");
    std::vector<fs::path> files;
    for (int i = 0; i < kFiles; ++i) {
        auto const day = "2026-11-" + std::to_string(10 + i % 20);
        files.push_back(write(default_root() / "demo" / day / ("session-" + std::to_string(i)) /
                                  "entry-001-bug.md",
                              raw));
    }
    auto const cleaned_count = [&] {
        int n = 0;
        for (auto const& f : files)
            n += read(f) == cleaned ? 1 : 0;
        return n;
    };
    {
        std::vector<std::string> argv{testing::quietpad_exe().string(), "--qtpd-redact"};
        std::optional<testing::Child> child(std::in_place, argv, options());
        // Killed once some files are rewritten (each rewrite is synced to disk, so the pass takes
        // a while); a pass that ends first leaves nothing to check midway, which the count shows.
        auto const until = std::chrono::steady_clock::now() + 60s;
        while (cleaned_count() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        child.reset(); // SIGKILL
    }
    int whole = 0;
    for (auto const& f : files) {
        auto const text = read(f);
        EXPECT_TRUE(text == raw || text == cleaned) << f << ":\n" << text;
        whole += text == raw || text == cleaned ? 1 : 0;
    }
    EXPECT_EQ(whole, kFiles);
    EXPECT_GT(cleaned_count(), 0);

    // Run again: it finishes what was left.
    auto const rest = redact({});
    ASSERT_EQ(rest.exit_code, 0) << rest.err;
    EXPECT_EQ(cleaned_count(), kFiles);
}

} // namespace
} // namespace quietpad
