/*
 * Checks the layer that runs git and prepares its output: trimming, repair of bad UTF-8, the cap
 * on diffs and the time limit. A git command that fails by itself gives an empty text; an error
 * means that git could not be started or did not answer in time. The tests of the limit use a
 * repository whose diff filter blocks on a fifo, and run the call on a second thread so that they
 * can give up on it. They also check that the filter ends, since it is a separate process started
 * by git.
 */
#include "capture/git.h"
#include "capture/git_capture.h"
#include "capture_fixture.h"
#include "platform/files.h"
#include "platform/utf8.h"

#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace quietpad {
namespace {

using GitTest = testing::CaptureTest;

// Repeats a unit of several bytes, which the fill constructor of std::string cannot do as it takes
// a single char.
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
    // The limit is 6000 bytes, not characters, and the suffix comes on top of it. 5998 + 3 = 6001,
    // so the euro sign is dropped and 5998 bytes stay; 5997 + 3 = 6000 fits, and only the "b"
    // goes. Of 1501 four-byte characters, 6004 bytes in all, 1500 remain.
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
    // The no-break space is two bytes in UTF-8, so blankness is judged by characters and not byte
    // by byte.
    EXPECT_EQ(capture::present_diff(" \n\t\u00a0"), std::nullopt);
    // The text comes back untrimmed: in a diff the first character of a line carries meaning.
    EXPECT_EQ(capture::present_diff(" -a\n"), std::optional<std::string_view>(" -a\n"));
}

TEST_F(GitTest, RunGitAnswersTrimmedOutputAndIgnoresTheExitStatus) {
    auto const repo = make_repo("api");
    EXPECT_EQ(capture::run_git(repo, {"log", "-1", "--pretty=%s"}).value(), "initial");
    // A failing git command is no error: it printed nothing on standard output.
    auto const failed = capture::run_git(repo, {"show", "no-such-revision"});
    // The result holds a value even though git exits with an error here, so callers cannot tell a
    // failed command from one that printed nothing.
    ASSERT_TRUE(failed) << failed.error();
    EXPECT_EQ(*failed, "");
    // Outside any repository git fails the same way.
    EXPECT_EQ(capture::run_git(home(), {"log", "-1"}).value(), "");
}

TEST_F(GitTest, RunGitReplacesIllFormedUtf8) {
    auto const repo = make_repo("api");
    // A lone 0xE9 byte is "é" in Latin-1 but ill-formed in UTF-8. It comes back as U+FFFD, so
    // later steps get valid text.
    write(repo / "bytes.txt", "caf\xe9\n");
    git(repo, {"add", "bytes.txt"});
    git(repo, {"commit", "-q", "-m", "bytes"});
    EXPECT_EQ(capture::run_git(repo, {"show", "HEAD:bytes.txt"}).value(), "caf\uFFFD");
}

TEST_F(GitTest, RunGitFailsOnlyWhenGitCannotStart) {
    auto const missing_dir = capture::run_git(home() / "missing", {"status"});
    ASSERT_FALSE(missing_dir);
    EXPECT_EQ(missing_dir.error(), "No such file or directory");

    // Copied into a string because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    std::string const path = std::getenv("PATH");
    ::setenv("PATH", (home() / "empty-bin").c_str(), 1);
    auto const no_git = capture::run_git(home(), {"--version"});
    ::setenv("PATH", path.c_str(), 1);
    // Asserted only after the search path is restored. A fatal assertion returns from the test,
    // and the tests after it in this process would then find no git.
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
    // The 400 lines come to 7090 bytes, above the limit even before the diff's own marks. The
    // two-byte characters make it possible for the limit to fall inside one.
    for (int i = 0; i < 400; ++i)
        big += "line " + std::to_string(i) + " \u00e9\u00e9\u00e9\u00e9\n";
    write(repo / "README", big);
    auto const capped = capture::working_tree_diff(repo);
    EXPECT_TRUE(capped.ends_with("\n\u2026 (diff truncated)"));
    // An upper bound and not an exact size, since a character split by the limit is dropped whole.
    EXPECT_LE(capped.size(), 6000 + std::string_view("\n\u2026 (diff truncated)").size());
    EXPECT_TRUE(platform::is_valid_utf8(capped));

    // Not a repository, or a missing folder: no diff.
    EXPECT_EQ(capture::working_tree_diff(home()), "");
    EXPECT_EQ(capture::working_tree_diff(home() / "missing"), "");
}

/// A repository whose diffs of "*.bin" files go through a text filter that waits on a fifo no
/// one writes to, the way a filter on a stalled network share would wait: git holds every show
/// or diff of such a file until the fifo is opened for writing.
class StuckGitTest : public testing::CaptureTest {
protected:
    void SetUp() override {
        CaptureTest::SetUp();
        repo = make_repo("api");
        m_gate = home() / "gate";
        // Opening a fifo for reading blocks until someone opens it for writing, which is what
        // holds the filter.
        ASSERT_EQ(::mkfifo(m_gate.c_str(), 0600), 0);
        filter_pid = home() / "filter.pid";
        // The shell writes its process id and then becomes cat through exec, keeping that id. The
        // id in the file is therefore the one of the process that waits.
        auto const filter =
            write(home() / "bin" / "slow-textconv", "#!/bin/sh\necho $$ > '" + filter_pid.string() +
                                                        "'\nexec cat '" + m_gate.string() + "'\n");
        fs::permissions(filter, fs::perms::owner_all);
        // The setting names the program of the "slow" driver and the attributes file assigns
        // "*.bin" to that driver. Without either one git would show the diff at once.
        git(repo, {"config", "diff.slow.textconv", filter.string()});
        write(repo / ".gitattributes", "*.bin diff=slow\n");
        write(repo / "data.bin", "payload\n");
        git(repo, {"add", ".gitattributes", "data.bin"});
        git(repo, {"commit", "-q", "-m", "Add the data file"});
        configure("", {repo}); // drafted without a model: at once
    }

    /// Lets a filter still waiting go on, so that a capture that missed its limit ends.
    void open_gate() const {
        // Without O_NONBLOCK this open would itself wait if no filter were reading; with it the
        // call fails at once and nothing is left to do. If a filter is waiting, the open lets it
        // go on and the close gives it the end of its input.
        int const fd = ::open(m_gate.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }

    /// True once the filter process has ended (gone, or a zombie waiting for its reaper).
    bool filter_ended() const {
        auto const pid = read(filter_pid);
        auto const stat = platform::read_file("/proc/" + pid.substr(0, pid.find('\n')) + "/stat");
        if (!stat)
            return true;
        // The line reads like "1234 (cat) S 1 ...": the state is the letter after the closing
        // bracket, and Z marks a zombie. A text without ") " counts as still running.
        auto const state = stat->find(") ");
        return state != std::string::npos && stat->compare(state + 2, 1, "Z") == 0;
    }

    fs::path repo;
    fs::path filter_pid;

private:
    fs::path m_gate;
};

TEST_F(StuckGitTest, AGitCallPastItsLimitIsKilledWithWhatItStarted) {
    using namespace std::chrono_literals;
    // Runs on its own thread so that the wait can be bounded. The future's destructor waits for
    // the task, so the gate has to be opened before FAIL returns, or a stuck call would hang the
    // test here.
    auto running = std::async(std::launch::async, [&] {
        return capture::run_git(repo, {"show", "--pretty=", "HEAD"}, 300ms);
    });
    if (running.wait_for(30s) != std::future_status::ready) {
        open_gate();
        FAIL() << "run_git waited past its limit";
    }
    auto const answer = running.get();
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "git did not answer within 0.3 s");
    // Ending git alone would leave the filter blocked on the fifo. The wait allows for the moment
    // a killed process takes to disappear.
    EXPECT_TRUE(testing::wait_until([&] { return filter_ended(); }));
}

// The commit's capture still writes its entry, without the diff, and says why.
TEST_F(StuckGitTest, TheCommitIsLoggedWithoutTheDiffThatGitDidNotGiveInTime) {
    using namespace std::chrono_literals;
    // The last argument is the limit for git. The default call options do not matter, as the setup
    // configured no model.
    auto capturing = std::async(std::launch::async,
                                [&] { return capture::capture_from_git_commit(repo, {}, 1s); });
    if (capturing.wait_for(30s) != std::future_status::ready) {
        open_gate();
        capturing.wait();
        FAIL() << "the capture waited past the time limit of git";
    }
    auto const captured = capturing.get();
    ASSERT_TRUE(captured) << captured.error();
    auto const written = entries("api");
    ASSERT_EQ(written.size(), 1u);
    auto const entry = entry_at(written[0]);
    // The subject still arrives: asking for it shows no diff, so the filter does not run and git
    // answers within the limit.
    EXPECT_EQ(entry.title, "Add the data file");
    EXPECT_TRUE(
        entry.summary.ends_with("\n\nThe diff was left out: git did not answer within 1 s."))
        << entry.summary;
    // The file's only line is "payload", so finding it would mean that part of the diff got into
    // the entry.
    EXPECT_EQ(entry.summary.find("payload"), std::string::npos) << entry.summary;
    EXPECT_TRUE(testing::wait_until([&] { return filter_ended(); }));
}

TEST(GitTimeoutText, SaysTheLimitInSeconds) {
    using namespace std::chrono_literals;
    // The limit is given in seconds without trailing zeros: 1500 ms becomes 1.5 and 5 s stays 5.
    // The entry's note about a missing diff contains this text, so a change of wording shows there
    // too.
    EXPECT_EQ(capture::git_timeout_text(5s), "git did not answer within 5 s");
    EXPECT_EQ(capture::git_timeout_text(1500ms), "git did not answer within 1.5 s");
    EXPECT_EQ(capture::git_timeout_text(250ms), "git did not answer within 0.25 s");
}

} // namespace
} // namespace quietpad
