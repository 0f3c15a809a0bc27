#include "ai/drafting.h"
#include "capture/shell_capture.h"
#include "capture/shell_hook.h"
#include "capture_fixture.h"
#include "platform/text.h"
#include "support/terminal.h"

#include <regex>
#include <unistd.h>

namespace quietpad {
namespace {

using testing::FakeReply;

class ShellCaptureTest : public testing::CaptureTest {
protected:
    void SetUp() override {
        CaptureTest::SetUp();
        m_cwd = fs::current_path();
    }
    void TearDown() override {
        fs::current_path(m_cwd);
        CaptureTest::TearDown();
    }

    static ai::CallOptions quick() {
        ai::CallOptions options;
        options.timeout = std::chrono::seconds(10);
        return options;
    }

    std::vector<std::string> titles(const std::string& project) const {
        std::vector<std::string> out;
        for (auto const& path : entries(project))
            out.push_back(entry_at(path).title);
        return out;
    }

private:
    fs::path m_cwd;
};

TEST(ShellErrorNote, JoinsTheTextsAsReceived) {
    EXPECT_EQ(capture::shell_error_note("ls /nope", "2"),
              "shell command failed (exit 2): ls /nope");
    EXPECT_EQ(capture::shell_error_note("", ""), "shell command failed (exit ): ");
    EXPECT_EQ(capture::shell_error_note(" a\n", " 130 "),
              "shell command failed (exit  130 ):  a\n");
}

TEST_F(ShellCaptureTest, TheProjectIsTheWatchedFolderHoldingTheShell) {
    auto const api = make_repo("api");
    auto const web = make_repo("web");
    fs::create_directories(web / "src" / "deep");
    write(web / "README", "hello\nchanged\n");
    configure(server.base_url(), {api, web});
    server.set_reply(draft_reply("bugfix", "t", "s"));

    fs::current_path(web / "src" / "deep");
    ASSERT_TRUE(capture::capture_from_shell_error("make test", "2", quick()));
    auto const diff = git(web, {"diff", "HEAD"});
    EXPECT_EQ(user_message(0), ai::drafting_user_message("shell command failed (exit 2): make test",
                                                         std::string(platform::trim(diff))));
    EXPECT_EQ(entries("web").size(), 1u);

    // Outside every watched folder the first one is taken; a clean tree gives no diff.
    fs::current_path(home());
    ASSERT_TRUE(capture::capture_from_shell_error("false", "1", quick()));
    EXPECT_EQ(user_message(1),
              ai::drafting_user_message("shell command failed (exit 1): false", std::nullopt));
    EXPECT_EQ(entries("api").size(), 1u);
}

TEST_F(ShellCaptureTest, TheCommandLineCapturesWithAndWithoutArguments) {
    auto const api = make_repo("api");
    testing::ProcessOptions options;
    options.env = home_env();
    options.cwd = api;
    auto const exe = testing::quietpad_exe().string();

    configure("");
    auto const none = testing::run_process({exe, "--qtpd-shell-error"}, options);
    EXPECT_EQ(none.exit_code, 1);
    EXPECT_EQ(none.err, "QTPD shell-error capture failed: No watched folder configured\n");

    configure("", {api});
    auto const bare = testing::run_process({exe, "--qtpd-shell-error"}, options);
    EXPECT_EQ(bare.exit_code, 0) << bare.err;
    // A command line may carry any bytes; they are kept as received in the note.
    auto const odd = testing::run_process({exe, "--qtpd-shell-error", "cat caf\xe9", "1"}, options);
    EXPECT_EQ(odd.exit_code, 0) << odd.err;
    EXPECT_EQ(odd.err, "");
    // The form the zsh block uses: the command on standard input, bytes and all.
    options.input = "cat caf\xe9 \"a b\"\n";
    auto const piped = testing::run_process({exe, "--qtpd-shell-error-stdin", "127"}, options);
    EXPECT_EQ(piped.exit_code, 0) << piped.err;
    // The entry file keeps its title trimmed.
    EXPECT_EQ(titles("api"),
              (std::vector<std::string>{
                  "shell command failed (exit ):", "shell command failed (exit 1): cat caf\uFFFD",
                  "shell command failed (exit 127): cat caf\uFFFD \"a b\""}));
}

// A command line longer than the kernel lets one argument be (128 KiB), as a pasted script or a
// generated command can be, reaches the model whole.
TEST_F(ShellCaptureTest, ACommandLongerThanAnArgumentCanBeIsLoggedWhole) {
    auto const web = make_repo("web");
    configure(server.base_url(), {web});
    server.set_reply(draft_reply("bugfix", "a long command failed", "s"));
    ASSERT_TRUE(capture::install_shell_hook(capture::Shell::Zsh, testing::quietpad_exe()));

    std::string command = "false";
    for (int i = 0; command.size() < 200 * 1024; ++i)
        command += " word" + std::to_string(i);

    testing::ProcessOptions options;
    options.env = home_env();
    options.env["ZDOTDIR"] = home().string();
    options.env["TERM"] = "dumb";
    options.env["PS1"] = "qtpd-prompt> ";
    options.cwd = web;
    // The terminal's own line editing keeps at most 4095 bytes of a line, and zsh's editor
    // redraws the whole line for every key: both are switched off, so that the long line arrives
    // whole, and fast, as a paste into a raw terminal would.
    options.input = "stty -icanon -echo; unsetopt zle\n" + command + "\nexit 0\n";
    auto const shell = testing::run_on_terminal({"zsh", "-d", "-i"}, options);
    ASSERT_FALSE(shell.timed_out);
    EXPECT_EQ(shell.exit_code, 0) << shell.out;

    ASSERT_TRUE(testing::wait_until([&] { return entries("web").size() >= 1; }));
    EXPECT_EQ(titles("web"), std::vector<std::string>{"a long command failed"});
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(user_message(0),
              ai::drafting_user_message("shell command failed (exit 1): " + command, std::nullopt));
}

// A long failing command is kept whole with where it ran and what was left uncommitted; the title
// is cut at a word.
TEST_F(ShellCaptureTest, WithoutAModelTheWholeCommandAndItsPlaceAreKept) {
    auto const api = make_repo("api");
    fs::create_directories(api / "src");
    write(api / "README", "hello\nchanged\n");
    write(api / "src" / "new.c", "int x;\n");
    configure("", {api});
    std::string const command =
        "docker compose run --rm backend pytest tests/integration/test_login.py -k 'refresh and "
        "not slow' --maxfail=1";

    fs::current_path(api / "src");
    ASSERT_TRUE(capture::capture_from_shell_error(command, "1", quick()));
    ASSERT_EQ(entries("api").size(), 1u);
    auto const entry = entry_at(entries("api")[0]);
    EXPECT_EQ(entry.title, "shell command failed (exit 1): docker compose run --rm\u2026");
    auto const here = fs::current_path().string();
    EXPECT_EQ(entry.summary, "shell command failed (exit 1): " + command +
                                 "\n\n**Command:**\n\n```\n" + command +
                                 "\n```\n\n**Exit status:** 1  \n**Folder:** `" + here +
                                 "`  \n**Branch:** `main`\n\n**Files changed, not committed:**\n\n"
                                 "- `README` (+1 \u22120)\n- `src/new.c` (new, not yet tracked)");
}

// The real road: an interactive zsh reads the managed block from its start-up file; a failing
// command starts the capture, a succeeding one does not.
TEST_F(ShellCaptureTest, AFailingCommandInZshIsLogged) {
    auto const api = make_repo("api");
    auto const web = make_repo("web");
    fs::create_directories(web / "src");
    configure("", {api, web});
    ASSERT_TRUE(capture::install_shell_hook(capture::Shell::Zsh, testing::quietpad_exe()));

    testing::ProcessOptions options;
    options.env = home_env();
    options.env["ZDOTDIR"] = home().string();
    options.cwd = web / "src";
    options.input = "true\necho fine\nls /qtpd-no-such-dir\nexit 0\n";
    auto const shell = testing::run_process({"zsh", "-d", "-i"}, options);
    ASSERT_FALSE(shell.timed_out);
    EXPECT_EQ(shell.exit_code, 0) << shell.err;

    ASSERT_TRUE(testing::wait_until([&] { return entries("web").size() >= 1; }));
    EXPECT_EQ(titles("web"),
              std::vector<std::string>{"shell command failed (exit 2): ls /qtpd-no-such-dir"});
    EXPECT_TRUE(entries("api").empty());
}

// In a terminal an interactive zsh has job control on and would report every background job it
// starts and sees end ("[1] 4242", "[1]  + done ..."). The capture must leave the user's
// terminal exactly as quiet as before: nothing of it may show.
TEST_F(ShellCaptureTest, ACaptureInATerminalPrintsNothing) {
    auto const web = make_repo("web");
    configure("", {web});
    ASSERT_TRUE(capture::install_shell_hook(capture::Shell::Zsh, testing::quietpad_exe()));

    testing::ProcessOptions options;
    options.env = home_env();
    options.env["ZDOTDIR"] = home().string();
    options.env["TERM"] = "dumb";
    options.env["PS1"] = "qtpd-prompt> ";
    options.cwd = web;
    // The second command gives the capture time to end, so that zsh would report the finished
    // job at the next prompt.
    options.input = "ls /qtpd-no-such-dir\nsleep 1; echo second-done\nexit\n";
    auto const shell = testing::run_on_terminal({"zsh", "-d", "-i"}, options);
    ASSERT_FALSE(shell.timed_out) << shell.out;
    EXPECT_EQ(shell.exit_code, 0) << shell.out;
    ASSERT_NE(shell.out.find("second-done"), std::string::npos) << shell.out;

    EXPECT_FALSE(std::regex_search(shell.out, std::regex(R"(\[[0-9]+\] +[0-9]+)"))) << shell.out;
    EXPECT_EQ(shell.out.find("qtpd-shell-error"), std::string::npos) << shell.out;
    EXPECT_EQ(shell.out.find("done  "), std::string::npos) << shell.out;
    ASSERT_TRUE(testing::wait_until([&] { return entries("web").size() >= 1; }));
}

} // namespace
} // namespace quietpad
