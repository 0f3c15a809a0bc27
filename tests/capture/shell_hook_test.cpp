/*
 * Checks that the managed block is put into, refreshed in and taken out of a .zshrc in a temporary
 * home without disturbing the text around it. The expected block is spelled out by hand and
 * compared with shell_hook_block first; the other tests then use that function's result as the
 * expected text. They write a start-up file, call install, uninstall or both, and compare the
 * bytes left on disk. Input that must be left alone, file modes and a linked start-up file are
 * covered as well.
 */
#include "capture/shell_hook.h"
#include "capture_fixture.h"

#include <sys/stat.h>

namespace quietpad {
namespace {

using ShellHookTest = testing::TempHome;

constexpr std::string_view kExe = "/opt/Quietpad/quietpad";

// The same marker line opens and closes the block, so a complete block is a pair of markers. The
// leading line feed puts the first marker on its own line even when the user's last line has no
// line feed. exit_code is taken first in the function, because any command run before it would
// overwrite $?.
std::string block_around(const std::string& call) {
    return "\n# qtpd-managed-shell-hook\n"
           "qtpd_precmd() {\n"
           "local exit_code=$?\n"
           "if [ $exit_code -ne 0 ]; then\n" +
           call +
           "\n"
           "fi\n"
           "}\n"
           "autoload -Uz add-zsh-hook\n"
           "add-zsh-hook precmd qtpd_precmd\n"
           "# qtpd-managed-shell-hook\n";
}

// The braces let one &>/dev/null cover both the print and the program. print -rn -- sends the last
// history line unchanged: no escapes are read, no line feed is added, and a leading dash is not
// taken as an option. &! disowns the background job, so the shell does not report on it.
std::string block_for(std::string_view quoted_exe) {
    return block_around("{ print -rn -- \"$(fc -ln -1)\" | " + std::string(quoted_exe) +
                        " --qtpd-shell-error-stdin \"$exit_code\" } &>/dev/null &!");
}

// The block of earlier versions, which passed the command line as an argument.
std::string argument_block_for(std::string_view quoted_exe, std::string_view background) {
    return block_around(std::string(quoted_exe) +
                        " --qtpd-shell-error \"$(fc -ln -1)\" \"$exit_code\" &>/dev/null " +
                        std::string(background));
}

// A failed stat gives -1, which no real mode can equal, since the mask keeps just the permission,
// set-id and sticky bits.
int mode_of(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

TEST(ShellHookBlock, IsTheManagedBlockWithTheProgramQuoted) {
    EXPECT_EQ(capture::shell_hook_block(kExe), block_for("'/opt/Quietpad/quietpad'"));
    // Inside single quotes the space and $x stay literal. An apostrophe would end the quoting, so
    // it is written as close, escaped apostrophe, reopen: '\''.
    EXPECT_EQ(capture::shell_hook_block("/A b/it's/$x"), block_for("'/A b/it'\\''s/$x'"));
}

TEST_F(ShellHookTest, InstallThenUninstallGivesBackTheFileByteForByte) {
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
    };
    auto const rc = home() / ".zshrc";
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one home, so each round clears what the round before left behind.
        fs::remove(rc);
        if (c.before)
            write(rc, *c.before);
        EXPECT_FALSE(capture::is_shell_hook_installed());

        ASSERT_TRUE(capture::install_shell_hook(kExe));
        EXPECT_TRUE(capture::is_shell_hook_installed());
        // A missing file counts as empty text here: the first two cases both expect the block
        // alone.
        EXPECT_EQ(read(rc), c.before.value_or("") + capture::shell_hook_block(kExe));
        ASSERT_TRUE(capture::install_shell_hook(kExe)); // a second install: no change
        EXPECT_EQ(read(rc), c.before.value_or("") + capture::shell_hook_block(kExe));
        // The program moved (a build tree, then the installed package): the block follows it.
        ASSERT_TRUE(capture::install_shell_hook("/elsewhere/quietpad"));
        EXPECT_EQ(read(rc),
                  c.before.value_or("") + capture::shell_hook_block("/elsewhere/quietpad"));

        ASSERT_TRUE(capture::uninstall_shell_hook());
        EXPECT_EQ(read(rc), c.before.value_or(""));
        EXPECT_FALSE(capture::is_shell_hook_installed());
    }
}

// Earlier versions started the capture with a plain "&", which makes an interactive zsh print job
// lines, and passed the command line as an argument, which the kernel refuses past 128 KiB.
// Installing again brings such a block up to date where it stands, and an uninstall still gives
// back the user's file exactly.
TEST_F(ShellHookTest, AnOlderBlockIsUpdatedInPlace) {
    auto const rc = home() / ".zshrc";
    std::string const older = argument_block_for("'/opt/Quietpad/quietpad'", "&");
    std::string const argument_form = argument_block_for("'/opt/Quietpad/quietpad'", "&!");
    std::string const block = capture::shell_hook_block(kExe);
    struct Case {
        std::string name, before, installed, after;
    };
    // older.substr(1) begins at the marker itself, which shows that a block is found without its
    // leading line feed too. The cut block has one marker and no partner, so both calls succeed
    // and change nothing.
    Case const cases[] = {
        {"the argument form", "export A=1\n" + argument_form, "export A=1\n" + block,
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
        write(rc, c.before);
        ASSERT_TRUE(capture::install_shell_hook(kExe));
        EXPECT_EQ(read(rc), c.installed);
        ASSERT_TRUE(capture::uninstall_shell_hook());
        EXPECT_EQ(read(rc), c.after);
    }
}

TEST_F(ShellHookTest, UninstallRemovesOnlyTheFirstCompleteBlock) {
    auto const rc = home() / ".zshrc";
    std::string const block = capture::shell_hook_block(kExe);
    struct Case {
        std::string name, before, after;
    };
    // Markers are paired from the top. With two blocks the first pair goes, along with the line
    // feed before it, which leaves "a" and the second block.
    Case const cases[] = {
        {"no marker", "export A=1\n", "export A=1\n"},
        {"one marker", "x\n# qtpd-managed-shell-hook\ny\n", "x\n# qtpd-managed-shell-hook\ny\n"},
        {"text on both sides", "a\n" + block + "b\n", "a\nb\n"},
        {"two blocks", "a" + block + block, "a" + block},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        write(rc, c.before);
        ASSERT_TRUE(capture::uninstall_shell_hook());
        EXPECT_EQ(read(rc), c.after);
    }
    fs::remove(rc);
    EXPECT_TRUE(capture::uninstall_shell_hook()); // no file: nothing to do
    EXPECT_FALSE(fs::exists(rc));
}

TEST_F(ShellHookTest, AStartUpFileThatIsNotTextIsNeverRewritten) {
    auto const rc = home() / ".zshrc";
    // The byte e9 opens a three-byte UTF-8 sequence, but a line feed follows it, so the text is
    // invalid and install must fail with the file untouched.
    std::string const latin1 = "# caf\xe9\nexport A=1\n";
    write(rc, latin1);
    auto const not_text = capture::install_shell_hook(kExe);
    ASSERT_FALSE(not_text);
    EXPECT_EQ(not_text.error(), "Cannot read " + rc.string() + " as text: it is not valid UTF-8");
    EXPECT_EQ(read(rc), latin1);
    EXPECT_FALSE(capture::is_shell_hook_installed());

    fs::remove(rc);
    // With a folder in the file's place, install reports the system's error text, while uninstall
    // succeeds and leaves the folder standing.
    fs::create_directory(rc);
    auto const unreadable = capture::install_shell_hook(kExe);
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error(), "Is a directory");
    EXPECT_TRUE(capture::uninstall_shell_hook());
    EXPECT_TRUE(fs::is_directory(rc));
}

TEST_F(ShellHookTest, RewritesKeepThePermissionsAndALinkedStartUpFile) {
    auto const target = write(home() / "dotfiles" / "zshrc", "export A=1\n");
    // The mode is narrower than what a newly created file usually gets, so a rewrite that dropped
    // it would show.
    fs::permissions(target, fs::perms(0600));
    auto const rc = home() / ".zshrc";
    fs::create_symlink(target, rc);

    ASSERT_TRUE(capture::install_shell_hook(kExe));
    // Renaming a new file onto .zshrc itself would replace the link with a plain file; the text
    // has to reach the target instead.
    EXPECT_TRUE(fs::is_symlink(rc));
    EXPECT_EQ(read(target), "export A=1\n" + capture::shell_hook_block(kExe));
    EXPECT_EQ(mode_of(target), 0600);

    ASSERT_TRUE(capture::uninstall_shell_hook());
    EXPECT_TRUE(fs::is_symlink(rc));
    EXPECT_EQ(read(target), "export A=1\n");
    EXPECT_EQ(mode_of(target), 0600);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(home() / "dotfiles"), fs::directory_iterator()),
              1);
}

} // namespace
} // namespace quietpad
