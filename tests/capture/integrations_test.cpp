#include "capture/git_hook.h"
#include "capture/host_manifest.h"
#include "capture/integrations.h"
#include "capture/shell_hook.h"
#include "capture_fixture.h"
#include "storage/config.h"

namespace quietpad {
namespace {

// What an earlier build installed points at its own path; the desktop's start points it at the
// program now running, and leaves alone what is not the program's.
class IntegrationsTest : public testing::CaptureTest {
protected:
    static constexpr std::string_view kOld = "/old/build/quietpad";

    /// A program that writes its arguments into `out`, at a path with blanks and quotes.
    fs::path fake_program(const fs::path& out) const {
        // Records its arguments, then what came on standard input when anything did, in one
        // write.
        auto const program = write(home() / "new build" / "it's" / "quietpad",
                                   "#!/bin/sh\n"
                                   "input=$(cat)\n"
                                   "text=$(printf '%s\\n' \"$@\"; [ -n \"$input\" ] && "
                                   "printf '%s\\n' \"$input\")\n"
                                   "printf '%s\\n' \"$text\" > '" +
                                       out.string() + "'\n");
        fs::permissions(program, fs::perms(0755));
        return program;
    }
};

TEST_F(IntegrationsTest, GitHooksFollowTheProgramOnlyWhenTheTriggerIsOn) {
    auto const api = make_repo("api");
    auto const web = make_repo("web");
    fs::create_directories(home() / "plain");
    auto const out = home() / "args.txt";
    auto const program = fake_program(out);
    ASSERT_TRUE(capture::install_git_hook(api, kOld));
    write(capture::hook_path(web), "#!/bin/sh\necho mine\n");
    std::vector<fs::path> const folders = {web, home() / "plain", api};

    // Off (missing, or not a boolean): no hook changes.
    for (auto const* value : {"", "true"}) {
        SCOPED_TRACE(value);
        if (*value) {
            ASSERT_TRUE(storage::write_config_string("gitHookEnabled", value));
        }
        EXPECT_TRUE(capture::refresh_installed_integrations(folders, program).empty());
        EXPECT_EQ(read(capture::hook_path(api)), capture::git_hook_text(kOld));
    }

    ASSERT_TRUE(storage::write_config_bool("gitHookEnabled", true));
    auto const problems = capture::refresh_installed_integrations(folders, program);
    EXPECT_EQ(problems, std::vector<std::string>{
                            "Left your own post-commit hook in place in: web; Quietpad logs no "
                            "commits there; No post-commit hook in plain: No such file or "
                            "directory"});
    EXPECT_EQ(read(capture::hook_path(api)), capture::git_hook_text(program));
    EXPECT_EQ(read(capture::hook_path(web)), "#!/bin/sh\necho mine\n");

    // A real commit now starts the program at its new path.
    git(api, {"commit", "-q", "--allow-empty", "-m", "second"});
    ASSERT_TRUE(testing::wait_until([&] { return read(out).ends_with("\n"); }));
    EXPECT_EQ(read(out), "--qtpd-git-commit\n" + api.string() + "\n");
}

TEST_F(IntegrationsTest, TheZshBlockFollowsTheProgramInPlace) {
    auto const rc = home() / ".zshrc";
    auto const out = home() / "args.txt";
    auto const program = fake_program(out);

    // Not installed: no start-up file appears.
    EXPECT_TRUE(capture::refresh_installed_integrations({}, program).empty());
    EXPECT_FALSE(fs::exists(rc));

    write(rc, "export A=1\n");
    ASSERT_TRUE(capture::install_shell_hook(capture::Shell::Zsh, kOld));
    write(rc, read(rc) + "alias g=git\n");
    EXPECT_TRUE(capture::refresh_installed_integrations({}, program).empty());
    EXPECT_EQ(read(rc), "export A=1\n" + capture::shell_hook_block(capture::Shell::Zsh, program) +
                            "alias g=git\n");

    // A real interactive zsh reading the file starts the program at its new path for a failed
    // command.
    testing::ProcessOptions options;
    options.env = home_env();
    options.env["ZDOTDIR"] = home().string();
    options.input = "ls /qtpd-no-such-dir\nexit 0\n";
    auto const shell = testing::run_process({"zsh", "-d", "-i"}, options);
    ASSERT_FALSE(shell.timed_out);
    EXPECT_EQ(shell.exit_code, 0) << shell.err;
    ASSERT_TRUE(testing::wait_until([&] { return read(out).ends_with("\n"); }));
    EXPECT_EQ(read(out), "--qtpd-shell-error-stdin\n2\nls /qtpd-no-such-dir\n");

    // Removing it still gives back the file as it was.
    ASSERT_TRUE(capture::uninstall_shell_hook(capture::Shell::Zsh));
    EXPECT_EQ(read(rc), "export A=1\nalias g=git\n");
}

TEST_F(IntegrationsTest, ExistingHostManifestsFollowTheProgram) {
    auto const paths = capture::native_host_manifest_paths().value();
    ASSERT_EQ(paths.size(), 2u);
    auto const program = home() / "new" / "quietpad";

    // None installed: none appears.
    EXPECT_TRUE(capture::refresh_installed_integrations({}, program).empty());
    EXPECT_FALSE(fs::exists(paths[0]));
    EXPECT_FALSE(fs::exists(paths[1]));

    // Chrome's written by an older build for another extension id; Chromium's removed by hand.
    ASSERT_TRUE(capture::install_native_host(kOld));
    fs::remove(paths[1]);
    auto const other_id = "ponmlkjihgfedcbaponmlkjihgfedcba";
    write(paths[0], pretty_json(capture::native_host_manifest(kOld, other_id)));
    EXPECT_TRUE(capture::refresh_installed_integrations({}, program).empty());
    EXPECT_EQ(read(paths[0]), pretty_json(capture::native_host_manifest(program, other_id)));
    EXPECT_FALSE(fs::exists(paths[1]));

    // A manifest that is no JSON object is named and left as it is.
    write(paths[1], "[]");
    auto const problems = capture::refresh_installed_integrations({}, home() / "newer");
    EXPECT_EQ(problems, std::vector<std::string>{"Cannot update " + paths[1].string() +
                                                 ": not a JSON object"});
    EXPECT_EQ(read(paths[1]), "[]");
    EXPECT_EQ(read(paths[0]),
              pretty_json(capture::native_host_manifest(home() / "newer", other_id)));
}

} // namespace
} // namespace quietpad
