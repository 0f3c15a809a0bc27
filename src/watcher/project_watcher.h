#pragma once

#include "platform/result.h"
#include "state/application.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quietpad::watcher {

/// The text of the error when there is nothing to watch.
inline constexpr const char* kNoWatchedFolder =
    "No watched folder configured. Complete onboarding first.";

/// The start of the error naming the projects that could not be watched.
inline constexpr const char* kNotWatching = "Not watching ";

/// Starts watching every watched folder and opens each project's session of the day. Does
/// nothing when already watching. Each project on its own: one that fails (a name that is no
/// project name, the notifier's or the session's error) is left out and the others are watched.
/// The state is Watching when at least one project started, else it stays idle. Fails with one
/// line, `kNotWatching` and "NAME (ERROR)" for each project left out joined by ", ", even though
/// the rest are watched; the tray is refreshed whenever the state changed.
[[nodiscard]] Result<void> start(state::Application& app);

/// Stops every watcher and goes idle; harmless while idle. The tray is refreshed either way.
void stop(state::Application& app);

/// After the watched list changed: when watching, stop and start again (or only stop when no
/// folder is left); the start's error is the result. Nothing happens while idle.
[[nodiscard]] Result<void> restart_if_watching(state::Application& app);

/// The detail a batch of changed paths produces under `root`: "changed: " and the first path
/// that passes the ignore rule, relative to the root with "/" separators; none when every path
/// is ignored.
std::optional<std::string> change_detail(const std::filesystem::path& root,
                                         const std::vector<std::filesystem::path>& paths);

} // namespace quietpad::watcher
