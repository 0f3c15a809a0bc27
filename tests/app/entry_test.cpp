// The executable's mode choice, seen from outside as a user or a hook sees it.
#include "support/process.h"
#include "support/temp_home.h"

namespace quietpad {

class EntryTest : public testing::TempHome {
protected:
    testing::ProcessResult run(std::vector<std::string> args, const std::string& cwd = "") {
        args.insert(args.begin(), testing::quietpad_exe().string());
        testing::ProcessOptions options;
        options.env = {
            {"HOME", home().string()},
            {"XDG_CONFIG_HOME", config_dir().string()},
            {"XDG_DESKTOP_DIR", desktop().string()},
            // No display: a desktop start must end by itself instead of opening a window.
            {"DISPLAY", ""},
            {"WAYLAND_DISPLAY", ""}};
        if (!cwd.empty())
            options.cwd = cwd;
        return testing::run_process(args, options);
    }
};

TEST_F(EntryTest, ToolModeFailureIsOneLineAndStatusOne) {
    auto const result = run({"--qtpd-task"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    ASSERT_TRUE(result.err.starts_with("QTPD task command failed: ")) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
}

TEST_F(EntryTest, GitCommitModeWithAMissingPathNamesTheSystemError) {
    auto const result = run({"--qtpd-git-commit", (home() / "no-such-repo").string()});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "QTPD git-commit capture failed: No such file or directory\n");
}

TEST_F(EntryTest, OnlyAnExactFirstArgumentPicksAToolMode) {
    // None of these is a tool flag, so each starts the desktop application, which never prints
    // a tool-mode line.
    for (std::vector<std::string> args : {std::vector<std::string>{},
                                          {"--qtpd-task=list"},
                                          {"--QTPD-TASK"},
                                          {"--HELP"},
                                          {"--version-", "--qtpd-task", "list"}}) {
        SCOPED_TRACE(args.empty() ? "(none)" : args.front());
        auto const result = run(args);
        EXPECT_EQ(result.err.find("QTPD "), std::string::npos) << result.err;
    }
}

// --help and --version answer on standard output and never start the desktop, even with a
// tool flag after them.
TEST_F(EntryTest, HelpAndVersionPrintAndExitZero) {
    struct Case {
        std::vector<std::string> args;
        std::string_view first_line;
    };
    Case const cases[] = {
        {{"--help"}, "Usage: quietpad [MODE [ARGUMENT...]]"},
        {{"-h"}, "Usage: quietpad [MODE [ARGUMENT...]]"},
        {{"--help", "--qtpd-task", "list"}, "Usage: quietpad [MODE [ARGUMENT...]]"},
        {{"--version"}, "quietpad " QTPD_VERSION},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.args.front());
        auto const result = run(c.args);
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out.substr(0, result.out.find('\n')), c.first_line);
    }
    // Every tool mode is listed.
    auto const usage = run({"--help"}).out;
    for (auto mode : {"--qtpd-git-commit", "--qtpd-shell-error", "--qtpd-native-host",
                      "--qtpd-task", "--qtpd-mcp", "--qtpd-doctor"})
        EXPECT_NE(usage.find(mode), std::string::npos) << mode;
}

// Started outside a graphical session (over ssh, from a service), the desktop application says
// what is missing in one line instead of loading the window, whether the display variables are
// missing or empty.
TEST_F(EntryTest, DesktopStartWithoutAGraphicalSessionIsOneLineAndStatusOne) {
    for (std::vector<std::string> unset :
         {std::vector<std::string>{"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"},
          {"DISPLAY=", "WAYLAND_DISPLAY="}}) {
        SCOPED_TRACE(unset.front());
        std::vector<std::string> argv{"env"};
        argv.insert(argv.end(), unset.begin(), unset.end());
        argv.push_back(testing::quietpad_exe().string());
        testing::ProcessOptions options;
        options.env = {{"HOME", home().string()},
                       {"XDG_CONFIG_HOME", config_dir().string()},
                       {"XDG_DESKTOP_DIR", desktop().string()}};
        auto const result = testing::run_process(argv, options);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "Quietpad: no graphical session: set DISPLAY or WAYLAND_DISPLAY, or "
                              "start Quietpad from your desktop\n");
    }
    // Nothing was set up on the way out.
    EXPECT_FALSE(std::filesystem::exists(default_root()));
}

TEST_F(EntryTest, BytesThatAreNotUtf8NeverCrashIt) {
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--qtpd-shell-error", "ls \xFF\xFE", "\xC0"},
          {"--qtpd-task", "add", "\xE2\x80", "--tag", "\xFF"},
          {"--qtpd-git-commit", "/tmp/\xFF-missing"},
          {"\xFF\xFF"}}) {
        SCOPED_TRACE(args.front());
        auto const result = run(args);
        EXPECT_FALSE(result.timed_out);
        EXPECT_TRUE(result.exit_code == 0 || result.exit_code == 1) << result.exit_code;
    }
}

} // namespace quietpad
