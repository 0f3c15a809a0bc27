// The managed hook files of bash, zsh and fish: written, brought up to date, removed, and never
// allowed to damage what the user wrote.
#include "capture/shell_hook.h"
#include "capture_fixture.h"

#include <cstdlib>
#include <sys/stat.h>

namespace quietpad {
namespace {

using capture::Shell;

// The tests compare the text of the hook files and never run this program, so the path need not
// exist. It has no quote, dollar sign or backslash, so each shell's quoting only wraps it in
// single quotes.
constexpr std::string_view kExe = "/opt/Quietpad/quietpad";

/// Sets an environment variable for one test and puts the caller's value back afterwards.
class ScopedEnv {
public:
    // The old value is copied before setenv is called, because setenv may invalidate the pointer
    // that getenv returned. A variable that was not set leaves m_old without a value, which is not
    // the same as one that was set to an empty string.
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that did not exist before is removed again rather than set to an empty string,
    // since a program can tell the two apart.
    ~ScopedEnv() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    // A copy would restore the variable a second time, and possibly while the test still relies on
    // the changed value.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object. The callers here pass string
    // literals, which do.
    const char* m_name;
    std::optional<std::string> m_old;
};

class ShellHookTest : public testing::TempHome {
protected:
    // The path is worked out anew on each call, so a test that changes HOME or XDG_CONFIG_HOME
    // gets the path for the new values. value() throws if the shell has no start-up file path,
    // which fails the test.
    fs::path rc(Shell shell) const { return capture::shell_rc_path(shell).value(); }
};

// Follows links, so a linked start-up file reports the mode of its target. The mask drops the file
// type bits: a regular file with mode 0100600 gives 0600. A failed stat gives -1, which equals no
// real mode.
int mode_of(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// The zsh block of the previous version: a precmd hook that read the last history line, so an
// empty Enter logged the last failure again.
std::string history_block_for(std::string_view quoted_exe) {
    // The old text is spelled out here instead of being derived from shell_hook_block, which
    // writes the current form only. The caller passes the program already quoted. The leading line
    // feed belongs to the block, so an uninstall has to take it away as well.
    return "\n# qtpd-managed-shell-hook\n"
           "qtpd_precmd() {\n"
           "local exit_code=$?\n"
           "if [ $exit_code -ne 0 ]; then\n"
           "{ print -rn -- \"$(fc -ln -1)\" | " +
           std::string(quoted_exe) +
           " --qtpd-shell-error-stdin \"$exit_code\" } &>/dev/null &!\n"
           "fi\n"
           "}\n"
           "autoload -Uz add-zsh-hook\n"
           "add-zsh-hook precmd qtpd_precmd\n"
           "# qtpd-managed-shell-hook\n";
}

TEST(ShellHookBlock, NamesTheProgramQuotedForEachShell) {
    struct Case {
        Shell shell;
        std::string_view exe, quoted;
    };
    // Bash and zsh have no escape inside single quotes: the quote is closed, an escaped quote is
    // added and the quote is opened again, so it's becomes it'\''s. Fish does read a backslash
    // inside single quotes, so there the quote becomes \' and a backslash is doubled. The dollar
    // sign stays literal in both forms.
    Case const cases[] = {
        {Shell::Bash, kExe, "'/opt/Quietpad/quietpad'"},
        {Shell::Zsh, "/A b/it's/$x", "'/A b/it'\\''s/$x'"},
        {Shell::Fish, "/A b/it's/$x\\n", "'/A b/it\\'s/$x\\\\n'"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(capture::shell_name(c.shell));
        auto const block = capture::shell_hook_block(c.shell, c.exe);
        // Bash and zsh blocks go into a file that may end without a line feed, so they bring their
        // own. The fish block fills a file by itself and starts directly with the marker.
        std::string const lead = c.shell == Shell::Fish ? "" : "\n";
        EXPECT_TRUE(block.starts_with(lead + "# qtpd-managed-shell-hook\n")) << block;
        EXPECT_TRUE(block.ends_with("\n# qtpd-managed-shell-hook\n")) << block;
        // The trailing space in the searched text shows that something follows the option on the
        // same line, which is where the exit status goes.
        EXPECT_NE(block.find(std::string(c.quoted) + " --qtpd-shell-error-stdin "),
                  std::string::npos)
            << block;
        // Two markers only: the block is found again, and removed, by them.
        auto const second = block.find(capture::kShellHookMarker, block.find('#') + 1);
        // The search for the second marker starts one past the first '#', so it cannot match the
        // first marker again. A block with a single marker fails here too: second is then npos,
        // adding 1 wraps it to 0, and the search finds that one marker.
        EXPECT_EQ(block.find(capture::kShellHookMarker, second + 1), std::string::npos);
    }
    EXPECT_EQ(capture::fish_quote("a'b\\c"), "'a\\'b\\\\c'");
}

// Each case goes through install, repeated install, install with another program path and
// uninstall on the same file, so every step starts from what the one before it wrote.
TEST_F(ShellHookTest, InstallThenUninstallGivesBackTheStartUpFileByteForByte) {
    struct Case {
        std::string name;
        std::optional<std::string> before; // none: no file
    };
    Case const cases[] = {
        {"no file", std::nullopt},
        {"empty file", ""},
        {"last line without a line feed", "export A=1"},
        {"last line with a line feed", "export A=1\n"},
        {"blank lines and CRLF", "a\r\n\n\n"},
        {"Debian's .bashrc, which returns early",
         "case $- in\n    *i*) ;;\n      *) return;;\nesac\n"
         "HISTCONTROL=ignoreboth\n"},
    };
    for (auto const shell : {Shell::Bash, Shell::Zsh}) {
        auto const path = rc(shell);
        for (auto const& c : cases) {
            SCOPED_TRACE(std::string(capture::shell_name(shell)) + ": " + c.name);
            // Removing a file that does not exist is no error, so this also serves the first case.
            // Without it, the text of the previous case would still be there for the case that
            // starts with no file.
            fs::remove(path);
            if (c.before)
                write(path, *c.before);
            EXPECT_FALSE(capture::is_shell_hook_installed(shell));

            ASSERT_TRUE(capture::install_shell_hook(shell, kExe));
            EXPECT_TRUE(capture::is_shell_hook_installed(shell));
            auto const block = capture::shell_hook_block(shell, kExe);
            // The block is appended and nothing before it changes. With "export A=1" and no line
            // feed, the block's own leading line feed keeps the marker off the user's last line,
            // and the uninstall takes that line feed away again.
            EXPECT_EQ(read(path), c.before.value_or("") + block);
            ASSERT_TRUE(capture::install_shell_hook(shell, kExe)); // a second install: no change
            EXPECT_EQ(read(path), c.before.value_or("") + block);
            // The program moved (a build tree, then the installed package): the block follows.
            ASSERT_TRUE(capture::install_shell_hook(shell, "/elsewhere/quietpad"));
            EXPECT_EQ(read(path), c.before.value_or("") +
                                      capture::shell_hook_block(shell, "/elsewhere/quietpad"));

            ASSERT_TRUE(capture::uninstall_shell_hook(shell));
            EXPECT_EQ(read(path), c.before.value_or(""));
            EXPECT_FALSE(capture::is_shell_hook_installed(shell));
        }
    }
}

TEST_F(ShellHookTest, TheFishHookIsAFileOfItsOwn) {
    auto const path = home() / ".config" / "fish" / "conf.d" / "quietpad.fish";
    EXPECT_EQ(rc(Shell::Fish), path);
    // The user's main fish configuration is present throughout, so that the last comparison with
    // it can show that neither install nor uninstall writes to it.
    write(home() / ".config" / "fish" / "config.fish", "set -g mine 1\n");

    ASSERT_TRUE(capture::install_shell_hook(Shell::Fish, kExe));
    EXPECT_EQ(read(path), capture::shell_hook_block(Shell::Fish, kExe));
    EXPECT_TRUE(capture::is_shell_hook_installed(Shell::Fish));
    ASSERT_TRUE(capture::install_shell_hook(Shell::Fish, "/elsewhere/quietpad"));
    EXPECT_EQ(read(path), capture::shell_hook_block(Shell::Fish, "/elsewhere/quietpad"));
    ASSERT_TRUE(capture::uninstall_shell_hook(Shell::Fish));
    // Bash and zsh get their text back, but the fish file holds nothing of the user's, so the
    // uninstall deletes it instead of leaving it empty.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(read(home() / ".config" / "fish" / "config.fish"), "set -g mine 1\n");

    // A file of that name that is not Quietpad's stays as it is.
    write(path, "set -g theirs 1\n");
    auto const theirs = capture::install_shell_hook(Shell::Fish, kExe);
    ASSERT_FALSE(theirs);
    EXPECT_EQ(theirs.error(), path.string() + " is not Quietpad's file; it is left as it is");
    // Finding no hook of its own to remove counts as success, although the install refused the
    // same file.
    ASSERT_TRUE(capture::uninstall_shell_hook(Shell::Fish));
    EXPECT_EQ(read(path), "set -g theirs 1\n");
}

// Earlier versions started the capture with a plain "&", which makes an interactive zsh print job
// lines, passed the command line as an argument, which the kernel refuses past 128 KiB, or read
// it from the history, which logged an empty Enter again. Installing again brings such a block
// up to date where it stands, and an uninstall still gives back the user's file exactly.
TEST_F(ShellHookTest, AnOlderZshBlockIsUpdatedInPlace) {
    auto const path = rc(Shell::Zsh);
    auto const argument_form = [](std::string_view background) {
        // Both older argument forms share this text and differ only in how the command is sent to
        // the background: "&" or "&!".
        return "\n# qtpd-managed-shell-hook\n"
               "qtpd_precmd() {\n"
               "local exit_code=$?\n"
               "if [ $exit_code -ne 0 ]; then\n"
               "'/opt/Quietpad/quietpad' --qtpd-shell-error \"$(fc -ln -1)\" \"$exit_code\" "
               "&>/dev/null " +
               std::string(background) +
               "\n"
               "fi\n"
               "}\n"
               "autoload -Uz add-zsh-hook\n"
               "add-zsh-hook precmd qtpd_precmd\n"
               "# qtpd-managed-shell-hook\n";
    };
    std::string const older = argument_form("&");
    std::string const history_form = history_block_for("'/opt/Quietpad/quietpad'");
    std::string const block = capture::shell_hook_block(Shell::Zsh, kExe);
    struct Case {
        std::string name, before, installed, after;
    };
    // Each row gives the file before the install, after it and after the uninstall. With text on
    // both sides, the old block is exchanged between "export A=1" and "alias g=git" rather than
    // moved to the end, and removing it joins the two lines again. A single marker does not
    // delimit a block, so both calls succeed and change nothing.
    Case const cases[] = {
        {"the history form", "export A=1\n" + history_form, "export A=1\n" + block, "export A=1\n"},
        {"the argument form", "export A=1\n" + argument_form("&!"), "export A=1\n" + block,
         "export A=1\n"},
        {"only the block", older, block, ""},
        {"text on both sides", "export A=1\n" + older + "alias g=git\n",
         "export A=1\n" + block + "alias g=git\n", "export A=1\nalias g=git\n"},
        // The block written in place keeps its own leading line feed.
        {"block first, no line feed before", older.substr(1) + "x\n", block + "x\n", "x\n"},
        {"a cut block stays the user's", "a\n# qtpd-managed-shell-hook\nb\n",
         "a\n# qtpd-managed-shell-hook\nb\n", "a\n# qtpd-managed-shell-hook\nb\n"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        write(path, c.before);
        ASSERT_TRUE(capture::install_shell_hook(Shell::Zsh, kExe));
        // Comparing the whole file also shows that the new block replaced the old one. A second
        // block added at the end would make every failure start two captures.
        EXPECT_EQ(read(path), c.installed);
        ASSERT_TRUE(capture::uninstall_shell_hook(Shell::Zsh));
        EXPECT_EQ(read(path), c.after);
    }
}

TEST_F(ShellHookTest, UninstallRemovesOnlyTheFirstCompleteBlock) {
    for (auto const shell : {Shell::Bash, Shell::Zsh}) {
        auto const path = rc(shell);
        std::string const block = capture::shell_hook_block(shell, kExe);
        struct Case {
            std::string name, before, after;
        };
        // One marker has no partner, so nothing is cut. With two blocks, one call removes the
        // first, including its leading line feed, and the "a" then stands directly before the
        // second block.
        Case const cases[] = {
            {"no marker", "export A=1\n", "export A=1\n"},
            {"one marker", "x\n# qtpd-managed-shell-hook\ny\n",
             "x\n# qtpd-managed-shell-hook\ny\n"},
            {"text on both sides", "a\n" + block + "b\n", "a\nb\n"},
            {"two blocks", "a" + block + block, "a" + block},
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(std::string(capture::shell_name(shell)) + ": " + c.name);
            write(path, c.before);
            ASSERT_TRUE(capture::uninstall_shell_hook(shell));
            EXPECT_EQ(read(path), c.after);
        }
        fs::remove(path);
        EXPECT_TRUE(capture::uninstall_shell_hook(shell)); // no file: nothing to do
        // The uninstall must not create an empty start-up file where the user had none.
        EXPECT_FALSE(fs::exists(path));
    }
}

// A start-up file that cannot be read as text, or not written, is left exactly as it is, and the
// message names it. Permission bits do not stop the root user that tests may run as: an
// unwritable file is one on the kernel's own read-only file system.
TEST_F(ShellHookTest, AStartUpFileThatCannotBeUsedIsLeftUntouched) {
    for (auto const shell : capture::kShells) {
        SCOPED_TRACE(capture::shell_name(shell));
        auto const path = rc(shell);
        // The fish file lies several folders deep, and create_directory further down makes only
        // the last part of a path, so the parents must exist first.
        fs::create_directories(path.parent_path());
        // The byte 0xE9 opens a three-byte sequence in UTF-8, but a line feed follows it instead
        // of a continuation byte, so the text is invalid.
        std::string const latin1 = "# caf\xe9\nexport A=1\n";
        write(path, latin1);
        auto const not_text = capture::install_shell_hook(shell, kExe);
        ASSERT_FALSE(not_text);
        EXPECT_EQ(not_text.error(),
                  "Cannot read " + path.string() + " as text: it is not valid UTF-8");
        EXPECT_EQ(read(path), latin1);
        EXPECT_FALSE(capture::is_shell_hook_installed(shell));
        // A file that cannot be read as text is treated as having no hook: the query answers false
        // and the uninstall succeeds without writing.
        EXPECT_TRUE(capture::uninstall_shell_hook(shell));
        EXPECT_EQ(read(path), latin1);

        // A folder in place of the file makes the read itself fail, which is a different path from
        // text that was read but is not valid. It stays empty, so the remove at the end of this
        // step can delete it.
        fs::remove(path);
        fs::create_directory(path);
        auto const unreadable = capture::install_shell_hook(shell, kExe);
        ASSERT_FALSE(unreadable);
        EXPECT_EQ(unreadable.error(), "Cannot read " + path.string() + ": Is a directory");
        EXPECT_TRUE(capture::uninstall_shell_hook(shell));
        EXPECT_TRUE(fs::is_directory(path));
        fs::remove(path);

        if (shell == Shell::Fish)
            continue; // the fish file is Quietpad's own
        // A link to a file that can be read but not replaced.
        fs::create_symlink("/proc/version", path);
        auto const before = read(path);
        auto const unwritable = capture::install_shell_hook(shell, kExe);
        ASSERT_FALSE(unwritable);
        // Only the start of the message is compared, because the reason after the colon comes from
        // the system and depends on which step of the write fails.
        EXPECT_TRUE(unwritable.error().starts_with("Cannot write " + path.string() + ": "))
            << unwritable.error();
        EXPECT_EQ(read(path), before);
        // The link must survive the failed write. Replacing it with a regular file would detach
        // the user's start-up file from its target.
        EXPECT_TRUE(fs::is_symlink(path));
        fs::remove(path);
    }
}

TEST_F(ShellHookTest, AReadOnlyHomeGetsNoHookAndAMessageNamingTheFile) {
    // No file can be created in this folder, even by root. The variable hides the fixture's home()
    // inside this test, so paths must come from rc().
    ScopedEnv const home("HOME", "/proc/self/fdinfo");
    // The fish path lies under the configuration folder, so that is redirected too. Otherwise the
    // fish hook could be written to a folder that accepts it.
    ScopedEnv const config("XDG_CONFIG_HOME", "/proc/self/fdinfo/.config");
    for (auto const shell : capture::kShells) {
        SCOPED_TRACE(capture::shell_name(shell));
        auto const result = capture::install_shell_hook(shell, kExe);
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().starts_with("Cannot write " + rc(shell).string() + ": "))
            << result.error();
        EXPECT_FALSE(capture::is_shell_hook_installed(shell));
    }
}

TEST_F(ShellHookTest, RewritesKeepThePermissionsAndALinkedStartUpFile) {
    for (auto const shell : capture::kShells) {
        SCOPED_TRACE(capture::shell_name(shell));
        // The fish target starts empty because a fish file with foreign text would be refused.
        // Bash and zsh get a line of the user's, to show that it survives.
        auto const target = write(home() / "dotfiles" / capture::shell_name(shell),
                                  shell == Shell::Fish ? "" : "export A=1\n");
        // A mode that differs from the usual default for new files shows whether a rewrite carried
        // the permissions over.
        fs::permissions(target, fs::perms(0600));
        auto const path = rc(shell);
        fs::create_directories(path.parent_path());
        fs::create_symlink(target, path);
        std::string const before = read(target);

        ASSERT_TRUE(capture::install_shell_hook(shell, kExe));
        EXPECT_TRUE(fs::is_symlink(path));
        // The text is read from the target and not through the link, so this shows that the write
        // went to the linked file itself.
        EXPECT_EQ(read(target), before + capture::shell_hook_block(shell, kExe));
        EXPECT_EQ(mode_of(target), 0600);

        // A fish uninstall deletes its file instead of restoring earlier text, so these checks do
        // not apply to it.
        if (shell != Shell::Fish) {
            ASSERT_TRUE(capture::uninstall_shell_hook(shell));
            EXPECT_TRUE(fs::is_symlink(path));
            EXPECT_EQ(read(target), before);
            EXPECT_EQ(mode_of(target), 0600);
        }
    }
    // No temporary file is left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(home() / "dotfiles"), fs::directory_iterator()),
              3);
}

// A plain install covers the login shell and every other shell that is installed and set up;
// the answer to "installed?" is the login shell's; a plain uninstall removes them all.
TEST_F(ShellHookTest, APlainInstallCoversTheLoginShellAndTheShellsSetUp) {
    auto const bin = home() / "bin";
    fs::create_directories(bin);
    // PATH holds this folder alone, so shells installed on the machine that runs the tests cannot
    // change which ones are found.
    ScopedEnv const path_env("PATH", bin.string());
    auto const put_on_path = [&](Shell shell) {
        // Only the name of the link matters for finding a shell; its target just has to be an
        // executable file.
        fs::create_symlink("/bin/true", bin / capture::shell_name(shell));
    };
    struct Case {
        std::string name, login;
        std::vector<Shell> on_path;
        std::vector<Shell> set_up;
        std::vector<Shell> want;
        bool installed;
    };
    // The wanted order counts: the fish user gets fish first and then bash, while zsh is left out
    // because it has no start-up file. A .zshrc alone is not enough when zsh is not on the path.
    // With sh as login shell bash still gets its hook, but the general answer is false because sh
    // itself cannot have one.
    Case const cases[] = {
        {"bash user, nothing else", "/bin/bash", {Shell::Bash}, {}, {Shell::Bash}, true},
        {"bash user with zsh and fish set up",
         "/usr/bin/bash",
         {Shell::Bash, Shell::Zsh, Shell::Fish},
         {Shell::Zsh, Shell::Fish},
         {Shell::Bash, Shell::Zsh, Shell::Fish},
         true},
        {"fish user; zsh installed but never set up",
         "/usr/bin/fish",
         {Shell::Bash, Shell::Zsh, Shell::Fish},
         {Shell::Bash},
         {Shell::Fish, Shell::Bash},
         true},
        {"a .zshrc without zsh", "/bin/bash", {Shell::Bash}, {Shell::Zsh}, {Shell::Bash}, true},
        {"login shell sh, bash set up",
         "/bin/sh",
         {Shell::Bash},
         {Shell::Bash},
         {Shell::Bash},
         false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv const login("SHELL", c.login);
        // The links of the previous case must go first, since create_symlink throws when the name
        // is taken.
        fs::remove_all(bin);
        fs::create_directories(bin);
        for (auto const shell : c.on_path)
            put_on_path(shell);
        std::map<Shell, std::string> before;
        for (auto const shell : c.set_up) {
            // For fish the configuration folder alone counts as being set up, so no file is
            // written.
            if (shell == Shell::Fish)
                fs::create_directories(home() / ".config" / "fish");
            else
                write(rc(shell), "# " + std::string(capture::shell_name(shell)) + "\n");
        }
        // Taken after the set-up and before the install, for all shells and not just the wanted
        // ones, so that a change to a shell that should be left alone shows up too.
        for (auto const shell : capture::kShells)
            before[shell] = read(rc(shell));

        EXPECT_EQ(capture::shells_to_hook(), c.want);
        ASSERT_TRUE(capture::install_shell_hooks(kExe));
        for (auto const shell : capture::kShells)
            EXPECT_EQ(capture::is_shell_hook_installed(shell),
                      std::ranges::find(c.want, shell) != c.want.end())
                << capture::shell_name(shell);
        EXPECT_EQ(capture::is_shell_hook_installed(), c.installed);

        ASSERT_TRUE(capture::uninstall_shell_hooks());
        for (auto const shell : capture::kShells) {
            EXPECT_EQ(read(rc(shell)), before[shell]) << capture::shell_name(shell);
            EXPECT_FALSE(capture::is_shell_hook_installed(shell));
        }
        EXPECT_FALSE(fs::exists(rc(Shell::Fish)));
        // Anything left behind would count as a set-up shell in the next case. The .zshrc of the
        // second case, for example, would make the third one expect no zsh while zsh looks set up.
        for (auto const shell : capture::kShells)
            fs::remove(rc(shell));
        fs::remove_all(home() / ".config" / "fish");
    }

    ScopedEnv const login("SHELL", "/bin/sh");
    // With an unsupported login shell and no shell to be found on the path, there is nothing to
    // hook, and that is an error rather than an empty success.
    fs::remove_all(bin);
    auto const none = capture::install_shell_hooks(kExe);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), "No supported shell (bash, zsh or fish) found");
}

TEST_F(ShellHookTest, ARefreshUpdatesOnlyTheHooksThatAreThere) {
    ASSERT_TRUE(capture::install_shell_hook(Shell::Bash, kExe));
    ASSERT_TRUE(capture::install_shell_hook(Shell::Fish, kExe));
    // This start-up file exists but has no hook, so the refresh must neither add one nor report
    // the shell as a problem.
    write(rc(Shell::Zsh), "export A=1\n");
    EXPECT_TRUE(capture::refresh_shell_hooks("/new/quietpad").empty());
    EXPECT_EQ(read(rc(Shell::Bash)), capture::shell_hook_block(Shell::Bash, "/new/quietpad"));
    EXPECT_EQ(read(rc(Shell::Fish)), capture::shell_hook_block(Shell::Fish, "/new/quietpad"));
    EXPECT_EQ(read(rc(Shell::Zsh)), "export A=1\n");
}

TEST(ShellOfPath, Cases) {
    struct Case {
        std::string_view path;
        std::optional<Shell> want;
    };
    // Only the last part of the path is compared, and it must match completely: zsh5 is not zsh,
    // and a folder called zsh does not count. A trailing slash leaves the last part empty, which
    // matches nothing, as does an empty path.
    Case const cases[] = {
        {"/usr/bin/zsh", Shell::Zsh},
        {"/bin/bash", Shell::Bash},
        {"fish", Shell::Fish},
        {"/usr/bin/zsh5", std::nullopt},
        {"/opt/zsh/bin/sh", std::nullopt},
        {"/bin/zsh/", std::nullopt},
        {"", std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(capture::shell_of_path(c.path), c.want);
    }
}

} // namespace
} // namespace quietpad
