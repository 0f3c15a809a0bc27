#pragma once

// The projects the tools work on, and the one tool that writes to the log through a capture.

#include "platform/result.h"
#include "storage/records.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quietpad::mcp {

namespace fs = std::filesystem;

/// A watched folder and the project it names.
struct WatchedProject {
    std::string name;
    fs::path folder;
};

/// A project a tool works on: its name, and its watched folder when it is being watched (a
/// project that is no longer watched still has its log and board).
struct ProjectRef {
    std::string name;
    std::optional<fs::path> folder;
};

/// The watched folders that are folders now, with their project names (folders without a name
/// are left out).
std::vector<WatchedProject> watched_projects();

/// The project a tool call names. Without a name: the watched folder holding the current
/// directory, else the first watched folder; "No watched folder configured" when there is none.
/// With a name: refused unless it is one plain folder name; then a watched project of that name,
/// else a project folder of that name under the data root; else an "Unknown project" text that
/// points at list_projects.
[[nodiscard]] Result<ProjectRef> resolve_project(const std::optional<std::string>& name);

/// The window's manual capture with `note` as its hint, in a tool process: the uncommitted diff
/// of the project's own watched folder and the note drafted by the model server of the settings
/// (a plain draft without one) into an entry of today's session. Fails with "\"<name>\" is not
/// a watched project" when the project has no folder, the session's or the write's error.
/// Blocking: waits for the model.
[[nodiscard]] Result<storage::SessionEntry> add_note(const ProjectRef& project,
                                                     const std::string& note);

} // namespace quietpad::mcp
