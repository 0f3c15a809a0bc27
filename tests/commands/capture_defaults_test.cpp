// What the first run offers to switch on: the hook of the login shell, the agent whose
// log folder exists, and the executable's own path for registering the MCP server.
#include "capture/shell_kind.h"
#include "commands/capture_defaults.h"
#include "support/temp_home.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace quietpad {
namespace {

namespace fs = std::filesystem;

// Sets $SHELL for one test and puts the caller's value back afterwards.
class CaptureDefaultsTest : public testing::TempHome {
protected:
    // A missing SHELL leaves the optional empty, which TearDown reads as unset; a SHELL that is
    // set but empty is saved as an empty string, so the two states stay apart.
    void SetUp() override {
        TempHome::SetUp();
        if (const char* shell = std::getenv("SHELL"))
            m_saved_shell = shell;
    }
    // SHELL belongs to the whole test process, so a value left behind here would reach the tests
    // that run later.
    void TearDown() override {
        if (m_saved_shell)
            ::setenv("SHELL", m_saved_shell->c_str(), 1);
        else
            ::unsetenv("SHELL");
        TempHome::TearDown();
    }
    void make_folder(const fs::path& relative) const { fs::create_directories(home() / relative); }

private:
    std::optional<std::string> m_saved_shell;
};

TEST_F(CaptureDefaultsTest, TheAgentWhoseLogFolderExists) {
    struct Case {
        const char* name;
        std::vector<const char*> folders;
        std::vector<const char*> files;
        std::optional<std::string> want;
    };
    const Case kCases[] = {
        {"nothing", {}, {}, std::nullopt},
        {"claude code", {".claude/projects"}, {}, "claude-code"},
        {"codex", {".codex/sessions"}, {}, "codex"},
        {"both: claude code first", {".claude/projects", ".codex/sessions"}, {}, "claude-code"},
        // The agents' other folders are not their logs.
        {"only the agents' top folders", {".claude", ".codex/log"}, {}, std::nullopt},
        {"a file where the folder should be", {}, {".claude/projects"}, std::nullopt},
        {"codex beside a claude file", {".codex/sessions"}, {".claude/projects"}, "codex"},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.name);
        // The cases share one home. Without this wipe, the folder of the "claude code" case would
        // still be there for "codex" and win, giving "claude-code".
        fs::remove_all(home() / ".claude");
        fs::remove_all(home() / ".codex");
        for (auto const* folder : c.folders)
            make_folder(folder);
        for (auto const* file : c.files)
            write(home() / file, "");
        EXPECT_EQ(commands::agent_source_in(home()), c.want);
    }
}

TEST_F(CaptureDefaultsTest, TheCommandAnswersTheShellAndTheAgentOfThisHome) {
    ::setenv("SHELL", "/usr/bin/zsh", 1);
    make_folder(".codex/sessions");
    // Comparing the dumped text pins the order of the keys as well as their values.
    EXPECT_EQ(commands::to_json(commands::get_capture_defaults()).dump(),
              R"({"loginShell":"/usr/bin/zsh","hookShell":"zsh","agentSource":"codex",)"
              R"("agents":[{"id":"codex","name":"Codex"}]})");

    ::setenv("SHELL", "/bin/bash", 1);
    // With its log folder gone the agent leaves both places: agentSource turns null and the agents
    // list becomes empty.
    fs::remove_all(home() / ".codex");
    EXPECT_EQ(commands::to_json(commands::get_capture_defaults()).dump(),
              R"({"loginShell":"/bin/bash","hookShell":"bash","agentSource":null,"agents":[]})");
}

TEST_F(CaptureDefaultsTest, WithoutShellVariableThePasswordEntryNamesTheShell) {
    // getpwuid may return a pointer to static storage that a later call overwrites, so the shell
    // is copied into a string before the tested code runs.
    const passwd* pw = ::getpwuid(::getuid());
    ASSERT_NE(pw, nullptr);
    std::optional<std::string> const want = pw->pw_shell != nullptr && *pw->pw_shell != '\0'
                                                ? std::optional(std::string(pw->pw_shell))
                                                : std::nullopt;
    // An empty SHELL must lead to the password entry just as an unset one does.
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "SHELL empty" : "SHELL unset");
        if (empty)
            ::setenv("SHELL", "", 1);
        else
            ::unsetenv("SHELL");
        EXPECT_EQ(capture::login_shell_path(), want);
        auto const defaults = commands::get_capture_defaults();
        // A login shell can be known and still have no hook: "/bin/sh" is a path but gives no
        // hook_shell. The slash in the suffixes makes the whole file name count, so a path ending
        // in "/mybash" does not pass for bash.
        EXPECT_EQ(defaults.hook_shell.has_value(),
                  want && (want->ends_with("/bash") || want->ends_with("/zsh") ||
                           want->ends_with("/fish")));
    }
}

TEST(GetExecutablePath, IsTheRunningProgram) {
    auto const path = commands::get_executable_path();
    ASSERT_TRUE(path) << path.error();
    EXPECT_TRUE(fs::path(*path).is_absolute());
    // Equivalence compares the files behind the two paths, following the /proc link, so a
    // different spelling of the same program still passes.
    EXPECT_TRUE(fs::equivalent(*path, "/proc/self/exe"));
}

} // namespace
} // namespace quietpad
