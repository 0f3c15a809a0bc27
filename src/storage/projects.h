#pragma once

#include "platform/json.h"
#include "platform/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::storage {

namespace fs = std::filesystem;

/// A folder's own name: its last path component as text (ill-formed UTF-8 replaced), or
/// "Watched folder has no name" when it has none (such as "/").
[[nodiscard]] Result<std::string> folder_name(const fs::path& folder);

/// A watched folder and its project name.
struct NamedFolder {
    fs::path folder;
    std::string name;
};

/// The project names of `folders`, in their order, as the settings value `config` names them:
/// a folder's stored name when it is a valid one that no other folder has claimed first, else its
/// own name when no other folder of the list has that, else `unique_project_name`. Folders
/// without a name, and the later places of a folder listed twice, are left out.
std::vector<NamedFolder> name_projects(const std::vector<fs::path>& folders, const Json& config);

/// A name for `folder` that is none of `taken`: its own name, else its parent folder's name, a
/// dash and its own ("oss-api"), else with more of the folders above it ("me-oss-api"), else
/// with "-2", "-3" and so on after that. Fails as `folder_name` does.
[[nodiscard]] Result<std::string> unique_project_name(const fs::path& folder,
                                                      const std::vector<std::string>& taken);

/// Refuses a project name that is not one plain path component (empty, ".", "..", or holding
/// "/", "\" or NUL), so outside input can never reach another folder.
[[nodiscard]] Result<void> check_project_name(std::string_view name);

/// The watched folders of the settings file as it stands (see `Settings::watched_folders`).
std::vector<fs::path> load_watched_folders();

/// Stores the list as "watchedFolders" and removes "watchedFolder". The project names the list
/// gives (`name_projects`) that differ from their folder's own name are stored in
/// "projectNames", so they stay; names of folders no longer listed are dropped, and without any
/// such name the member is removed.
[[nodiscard]] Result<void> save_config(const std::vector<fs::path>& folders);

} // namespace quietpad::storage
