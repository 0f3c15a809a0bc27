#pragma once

#include "platform/json.h"
#include "platform/result.h"
#include "state/application.h"

#include <string>
#include <vector>

namespace quietpad::commands {

/// One watched folder as the page sees it.
struct WatchedProject {
    std::string name;
    std::string path;
};

/// {"name","path"}.
OrderedJson to_json(const WatchedProject& project);

/// The watched folders in list order with their project names (`storage::project_name`, so a
/// renamed one shows the name its log is kept under); "Watched folder has no name" if one has
/// none.
[[nodiscard]] Result<std::vector<WatchedProject>> get_watched_folders(state::Application& app);

/// Adds a git repository's root folder to the watched list, saves the list, installs the
/// post-commit hook when the trigger is on and restarts watching when it runs. A folder whose
/// name another watched folder has gets a project name of its own, kept in the settings
/// (`storage::save_config`). Refuses a path that cannot be reached, is not a folder, is not a
/// repository root, is watched already, or whose name is no project name
/// (`storage::check_project_name`'s error). A hook that cannot be installed (one of the user's
/// own is kept) leaves the folder saved and watched and is the answer
/// (`capture::install_git_hooks`'s line).
[[nodiscard]] Result<void> add_watched_folder(state::Application& app, const std::string& path);

/// Drops every watched folder shown as exactly `path`, saves the list and restarts (or stops)
/// watching when it runs. An unknown path is no error.
[[nodiscard]] Result<void> remove_watched_folder(state::Application& app, const std::string& path);

} // namespace quietpad::commands
