#pragma once

#include "platform/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::storage {

namespace fs = std::filesystem;

/// The project name of a watched folder: its last path component as text (ill-formed UTF-8
/// replaced), or "Watched folder has no name" when it has none (such as "/").
[[nodiscard]] Result<std::string> project_name(const fs::path& folder);

/// Refuses a project name that is not one plain path component (empty, ".", "..", or holding
/// "/", "\" or NUL), so outside input can never reach another folder.
[[nodiscard]] Result<void> check_project_name(std::string_view name);

/// The watched folders of the settings file: the strings of "watchedFolders", else the older
/// "watchedFolder"; only those that are existing directories now.
std::vector<fs::path> load_watched_folders();

/// Stores the list as "watchedFolders" and removes "watchedFolder".
[[nodiscard]] Result<void> save_config(const std::vector<fs::path>& folders);

/// The first watched folder holding the current directory, else the first watched folder;
/// none when the list is empty.
std::optional<fs::path> folder_for_cwd();

} // namespace quietpad::storage
