#pragma once

#include "platform/result.h"

#include <filesystem>

namespace quietpad::storage {

namespace fs = std::filesystem;

/// The data root: "dataRoot" from the settings file as it stands, else the default
/// "Quietpad Data" on the Desktop, created on first use with the project folders of the
/// application-data folder moved into it. Fails with "Cannot resolve Desktop directory",
/// "Cannot resolve OS app-data directory" or the system's text; the setting then stays unset.
[[nodiscard]] Result<fs::path> data_root();

/// Stores "dataRoot".
[[nodiscard]] Result<void> set_data_root_setting(const fs::path& path);

/// Moves every folder directly in `old_root` into `new_root` unless the name is taken there.
/// Nothing to do when `old_root` is no directory or both are the same path. Stops at the first
/// failure with the system's text; folders moved before it stay moved.
[[nodiscard]] Result<void> relocate_project_dirs(const fs::path& old_root,
                                                 const fs::path& new_root);

} // namespace quietpad::storage
