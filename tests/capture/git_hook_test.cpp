/*
 * Checks the post-commit hook from its text to its effect: the exact script, installing and
 * removing it in real repositories, and a real commit that runs it. Ownership is decided by a
 * marker comment inside the hook. A hook holding it may be overwritten or deleted, while one
 * without it, or one that cannot be read, has to stay as it is. The tests therefore compare
 * contents and permission bits after each attempt.
 */
#include "capture/git_hook.h"
#include "capture_fixture.h"
#include "storage/config.h"

#include <sys/stat.h>

namespace quietpad {
namespace {

using GitHookTest = testing::CaptureTest;

constexpr std::string_view kMarker = "# qtpd-managed-hook";

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky: a
// regular file's 0100755 becomes 0755. A failed stat gives -1, which equals no mode, so a missing
// file fails the comparison.
int mode_of(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return -1;
    return static_cast<int>(st.st_mode & 07777);
}

TEST(GitHookText, IsThreeLinesWithTheProgramQuotedForTheShell) {
    EXPECT_EQ(capture::hook_path("/home/me/api"), "/home/me/api/.git/hooks/post-commit");
    // The "&" lets the commit return while the program runs. $(pwd) is worked out when the hook
    // runs, and git runs this hook at the top of the working tree, so the text needs no repository
    // path.
    EXPECT_EQ(capture::git_hook_text("/opt/Quietpad/quietpad"),
              "#!/bin/sh\n# qtpd-managed-hook\n'/opt/Quietpad/quietpad' --qtpd-git-commit "
              "\"$(pwd)\" &\n");
    // A single quote cannot be escaped inside single quotes. The text closes the quoting, adds an
    // escaped quote and opens it again, so it's becomes 'it'\''s' in the shell.
    EXPECT_EQ(capture::git_hook_text("/Apps/it's here/q"),
              "#!/bin/sh\n# qtpd-managed-hook\n'/Apps/it'\\''s here/q' --qtpd-git-commit "
              "\"$(pwd)\" &\n");
}

TEST_F(GitHookTest, InstallWritesAnExecutableHookAndReplacesAnEarlierOne) {
    auto const repo = make_repo("api");
    auto const hook = repo / ".git" / "hooks" / "post-commit";
    ASSERT_TRUE(capture::install_git_hook(repo, "/old/quietpad"));
    ASSERT_TRUE(capture::install_git_hook(repo, "/new/quietpad"));
    EXPECT_EQ(read(hook), capture::git_hook_text("/new/quietpad"));
    EXPECT_EQ(mode_of(hook), 0755);

    // A managed hook the user added lines to is still the application's own.
    write(hook, "#!/bin/sh\necho before\n# qtpd-managed-hook\n");
    // The marker is enough wherever it stands, so the file is replaced as a whole and the added
    // echo line goes with it.
    ASSERT_TRUE(capture::install_git_hook(repo, "/new/quietpad"));
    EXPECT_EQ(read(hook), capture::git_hook_text("/new/quietpad"));
}

TEST_F(GitHookTest, InstallFailsWithoutAHooksFolder) {
    fs::create_directories(home() / "plain");
    auto const result = capture::install_git_hook(home() / "plain", "/opt/quietpad");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "No such file or directory");
    EXPECT_FALSE(fs::exists(home() / "plain" / ".git"));
}

TEST_F(GitHookTest, AHookOfTheUsersOwnIsNeverReplacedOrRemoved) {
    auto const repo = make_repo("api");
    auto const hook = write(repo / ".git" / "hooks" / "post-commit", "#!/bin/sh\necho mine\n");
    // A mode other than the 0755 of an installed hook, so that a changed mode would show even if
    // the text stayed the same.
    fs::permissions(hook, fs::perms(0700));

    auto const installed = capture::install_git_hook(repo, "/opt/quietpad");
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error(),
              "A post-commit hook of your own is already in place and was left unchanged: " +
                  hook.string());
    // Leaving someone else's hook in place counts as success for a removal, while installing over
    // it is an error the user has to be told about.
    ASSERT_TRUE(capture::remove_git_hook(repo));
    EXPECT_EQ(read(hook), "#!/bin/sh\necho mine\n");
    EXPECT_EQ(mode_of(hook), 0700);

    // A hook that cannot be read to tell whose it is stays as well.
    fs::remove(hook);
    // A directory can be opened but not read as a file. This fails for root as well, who would get
    // past a file with its read permission taken away.
    fs::create_directory(hook);
    auto const unreadable = capture::install_git_hook(repo, "/opt/quietpad");
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error(), "Is a directory");
    EXPECT_TRUE(capture::remove_git_hook(repo));
    EXPECT_TRUE(fs::is_directory(hook));
}

TEST_F(GitHookTest, RemoveDeletesOnlyHooksHoldingTheMarker) {
    auto const repo = make_repo("api");
    auto const hook = repo / ".git" / "hooks" / "post-commit";
    EXPECT_TRUE(capture::remove_git_hook(repo)); // no hook: nothing to do
    // The marker is found with other text after it on the line and with other commands before it;
    // neither a match of the whole line nor of the whole script is needed.
    write(hook, "#!/bin/sh\nrun-something\n" + std::string(kMarker) + " (kept by hand)\n");
    ASSERT_TRUE(capture::remove_git_hook(repo));
    EXPECT_FALSE(fs::exists(hook));
}

// The program's path reaches the shell as one word, whatever it holds: the hook started by a real
// commit runs exactly that program with the repository folder, and nothing in the path runs.
TEST_F(GitHookTest, TheHookRunsTheProgramWhateverItsPathHolds) {
    auto const repo = make_repo("it's a \"repo\" $HOME");
    auto const out = home() / "args.txt";
    // If the shell expanded this path, touch would leave its files in the hook's working
    // directory, the repository. That is where the end of the test looks for them.
    auto const dir = home() / "Apps" / "my $(touch pwned) `touch pwned2` it's \"here\"";
    auto const program =
        write(dir / "quietpad", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + out.string() + "'\n");
    fs::permissions(program, fs::perms(0755));

    ASSERT_TRUE(capture::install_git_hook(repo, program));
    git(repo, {"commit", "-q", "--allow-empty", "-m", "second"});

    // The program runs in the background, and its output file exists before it has content.
    // Waiting for the final newline avoids reading it too early.
    ASSERT_TRUE(testing::wait_until([&] { return read(out).ends_with("\n"); }));
    EXPECT_EQ(read(out), "--qtpd-git-commit\n" + repo.string() + "\n");
    EXPECT_FALSE(fs::exists(repo / "pwned"));
    EXPECT_FALSE(fs::exists(repo / "pwned2"));
}

} // namespace
} // namespace quietpad
