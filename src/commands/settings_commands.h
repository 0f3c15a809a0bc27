#pragma once

#include "platform/result.h"
#include "state/app_context.h"

#include <optional>
#include <string>

namespace quietpad::commands {

/// The data root's path; resolving it may create the default root.
[[nodiscard]] Result<std::string> get_data_root();

/// Moves the project folders to the canonical form of `path` and stores it as the data root,
/// then lets the window read below it and tells it the root changed. Fails with "Cannot access
/// folder: …", "Selected path is not a directory" or the error of the move or the write.
[[nodiscard]] Result<void> set_data_root(const state::AppContext& app, const std::string& path);

/// The output folder, or none when unset or no longer a directory.
std::optional<std::string> get_output_folder();

/// Stores the canonical form of `path` as the output folder; errors as for `set_data_root`.
[[nodiscard]] Result<void> set_output_folder(const std::string& path);

/// The first agent whose prompt logs are polled, "none" when none is (see list_agents for them
/// all).
std::string get_agent_capture_source();

} // namespace quietpad::commands
