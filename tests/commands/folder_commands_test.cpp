/*
 * Calls the watched-folder commands through the dispatcher and checks the places where a folder
 * shows up: the answer, the saved config, the repository's hook file and the running watchers.
 * Adding refuses a bad folder without changing anything. A good one is saved, gets the git hook if
 * that trigger is on, and joins the watchers if they are running. A hook that cannot be installed
 * is reported as an error but does not undo the add.
 */
#include "capture/git_hook.h"
#include "commands/dispatcher.h"
#include "storage/config.h"
#include "support/process.h"
#include "support/temp_home.h"
#include "watcher/project_watcher.h"

namespace quietpad {

namespace fs = std::filesystem;

class FolderCommandsTest : public testing::TempHome {
protected:
    // Uses EXPECT because a function that returns a value cannot use ASSERT; a failed init is
    // reported with git's own message and the test goes on.
    fs::path repo(const fs::path& dir) {
        fs::create_directories(dir);
        auto const init = testing::run_process({"git", "init", "-q", dir.string()});
        EXPECT_EQ(init.exit_code, 0) << init.err;
        return dir;
    }
    Result<OrderedJson> add(const fs::path& path) {
        return dispatcher.call("add_watched_folder", {{"path", path.string()}});
    }
    state::Application app;
    commands::Dispatcher dispatcher{app, 1};
};

TEST_F(FolderCommandsTest, AddChecksTheFolderBeforeTakingIt) {
    auto const api = repo(home() / "code" / "api");
    auto const other_api = repo(home() / "other" / "api");
    // A backslash is an ordinary character in a Linux file name, so this folder can exist and be a
    // repository while its name is still refused for a project.
    auto const odd = repo(home() / "code" / "a\\b");
    fs::create_directories(api / "src");
    auto const file = write(home() / "file.txt", "x");
    fs::create_symlink(api, home() / "api-link");

    // Has to come before the table: the two "already being watched" rows depend on it.
    ASSERT_TRUE(add(api));
    struct Case {
        fs::path path;
        std::string error;
    };
    // api/src lies inside a repository but has no .git of its own, so it is refused. The link and
    // the path ending in ".." both lead to api, so paths are compared by where they lead and not
    // by their text. The odd folder passes the folder and git checks and fails on its name.
    const Case kCases[] = {
        {home() / "missing", "Cannot access folder: No such file or directory"},
        {file, "Selected path is not a directory"},
        {api / "src",
         "This folder is not a git project. Quietpad watches project repositories — select the "
         "root folder of one repository (you can add more than one)."},
        {home() / "api-link", "That folder is already being watched."},
        {api / "src" / "..", "That folder is already being watched."},
        {odd, "Invalid project name: \"a\\b\" (a project is named by one folder name)"},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.path);
        auto result = add(c.path);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.error);
    }
    // None of the refused folders may appear, in the list or in the saved config.
    auto const folders = dispatcher.call("get_watched_folders", {}).value();
    EXPECT_EQ(folders, OrderedJson::parse(R"([{"name":"api","path":")" + api.string() + "\"}]"));
    EXPECT_EQ(storage::read_config()["watchedFolders"], Json::array({api.string()}));

    // A second folder of the same name is taken as a project of its own, named after where it is.
    ASSERT_TRUE(add(other_api));
    // "api" is taken, so the parent folder's name goes in front: other/api becomes "other-api".
    // The first project keeps its plain name.
    EXPECT_EQ(dispatcher.call("get_watched_folders", {}).value(),
              OrderedJson::parse(R"([{"name":"api","path":")" + api.string() +
                                 R"("},{"name":"other-api","path":")" + other_api.string() +
                                 "\"}]"));
    // Only the name that differs from the folder's own is saved, keyed by the full path.
    EXPECT_EQ(storage::read_config()["projectNames"], (Json{{other_api.string(), "other-api"}}));
}

TEST_F(FolderCommandsTest, ALinkedWorkTreeWithAGitFileCounts) {
    auto const tree = home() / "worktree";
    // The target named in the file does not exist and the folder is still accepted: having .git is
    // enough, whether it is a file or a folder.
    write(tree / ".git", "gitdir: /somewhere/else\n");
    EXPECT_TRUE(add(tree));
}

TEST_F(FolderCommandsTest, AddInstallsTheHookWhenTheTriggerIsOn) {
    ASSERT_TRUE(storage::write_config_bool("gitHookEnabled", true));
    auto const api = repo(home() / "code" / "api");
    ASSERT_TRUE(add(api));
    auto const hook = read(capture::hook_path(api));
    // Looks for the marker alone, so the test does not depend on the rest of the hook's text.
    EXPECT_NE(hook.find("# qtpd-managed-hook"), std::string::npos) << hook;
}

// A repository with a post-commit hook of the user's own is still watched; the kept hook is the
// command's answer, and the user's hook stays as it was.
TEST_F(FolderCommandsTest, AFolderWithItsOwnHookIsSavedAndWatched) {
    ASSERT_TRUE(storage::write_config_bool("gitHookEnabled", true));
    auto const api = repo(home() / "code" / "api");
    auto const web = repo(home() / "code" / "web");
    write(capture::hook_path(web), "#!/bin/sh\necho mine\n");
    ASSERT_TRUE(add(api));
    // Watching has to be running before web is added, or there would be nothing for the add to
    // restart.
    ASSERT_TRUE(dispatcher.call("start_watching", {}));

    auto const added = add(web);
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error(),
              "Left your own post-commit hook in place in: web; Quietpad logs no commits there");
    EXPECT_EQ(read(capture::hook_path(web)), "#!/bin/sh\necho mine\n");
    // The answer was an error, yet the folder is in the saved list, so callers must not take that
    // error as "not added".
    EXPECT_EQ(storage::read_config()["watchedFolders"], Json::array({api.string(), web.string()}));
    EXPECT_EQ(dispatcher.call("get_watch_state", {}).value(), "watching");
    app.state.active_sessions.with(
        [](auto const& sessions) { EXPECT_EQ(sessions.count("web"), 1u); }); // watching restarted
    // One watcher for each folder, so api's must have survived the restart or been made again.
    app.state.watch.with([](auto const& holder) { EXPECT_EQ(holder.watchers.size(), 2u); });
    // Ends the watchers while the application and the temporary home still exist.
    watcher::stop(app);
}

TEST_F(FolderCommandsTest, RemoveMatchesTheDisplayedPathAndSavesTheList) {
    auto const api = repo(home() / "code" / "api");
    auto const web = repo(home() / "code" / "web");
    ASSERT_TRUE(add(api));
    ASSERT_TRUE(add(web));
    // Removing a path that is not watched succeeds and changes nothing.
    ASSERT_TRUE(dispatcher.call("remove_watched_folder", {{"path", "/not/watched"}}));
    ASSERT_TRUE(dispatcher.call("remove_watched_folder", {{"path", api.string()}}));
    EXPECT_EQ(storage::read_config()["watchedFolders"], Json::array({web.string()}));
    // The list is saved under the plural key alone; the singular one must not appear.
    EXPECT_FALSE(storage::read_config().contains("watchedFolder"));
}

} // namespace quietpad
