#pragma once

// Every call the server makes into the rest of the core goes through this file, so that a move
// of the core's functions touches only log_access.cpp.

#include "platform/result.h"
#include "storage/records.h"
#include "tasks/task_card.h"
#include "tasks/task_store.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::mcp {

namespace fs = std::filesystem;

using Entry = storage::SessionEntry;
using SearchHit = storage::SearchHit;
using TaskCard = tasks::TaskCard;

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

/// The most hits a search answers.
std::size_t max_search_hits();

/// The watched folders that are folders now, with their project names (folders without a name
/// are left out).
std::vector<WatchedProject> watched_projects();

/// The project a tool call names. Without a name: the watched folder holding the current
/// directory, else the first watched folder; "No watched folder configured" when there is none.
/// With a name: refused unless it is one plain folder name; then a watched project of that name,
/// else a project folder of that name under the data root; else an "Unknown project" text that
/// points at list_projects.
[[nodiscard]] Result<ProjectRef> resolve_project(const std::optional<std::string>& name);

/// The review view's search: entries whose title, tag or summary hold the query (case folded),
/// newest day first; at most `max_search_hits()`.
[[nodiscard]] Result<std::vector<SearchHit>> search(const std::string& project,
                                                    const std::string& query);

/// The local date now, "YYYY-MM-DD"; asked again on every call, so a server running across
/// midnight moves on to the new day.
std::string today();

/// True for a real calendar day written "YYYY-MM-DD".
bool is_valid_date(std::string_view date);

/// True for a name a session folder can have ("session-…").
bool is_valid_session_id(std::string_view session_id);

/// The project's days with entries, newest first; empty when it has none.
[[nodiscard]] Result<std::vector<std::string>> list_dates(const std::string& project);

/// The day's session ids in byte order; empty when the day has none.
[[nodiscard]] Result<std::vector<std::string>> list_session_ids(const std::string& project,
                                                                const std::string& date);

/// The session's entries by id; empty when the session does not exist.
[[nodiscard]] Result<std::vector<Entry>>
read_session(const std::string& project, const std::string& date, const std::string& session_id);

/// True when session `a` of a day was opened before `b` (session-9 before session-10).
bool opened_before(const std::string& a, const std::string& b);

/// True when entry `a` of a session was written before `b` (entry-999 before entry-1000).
bool written_before(const std::string& a, const std::string& b);

/// The window's manual capture with `note` as its hint, in a tool process: the uncommitted diff
/// of the project's own watched folder and the note drafted by the model server of the settings
/// (a plain draft without one) into an entry of today's session. Fails with "\"<name>\" is not
/// a watched project" when the project has no folder, the session's or the write's error.
/// Blocking: waits for the model.
[[nodiscard]] Result<Entry> add_note(const ProjectRef& project, const std::string& note);

/// The path of an entry file as text.
std::string display_path(const fs::path& path);

/// The board's cards in order; empty when the project has no board.
[[nodiscard]] Result<std::vector<TaskCard>> list_tasks(const std::string& project);

/// Appends a card with the agent's source; answers it.
[[nodiscard]] Result<TaskCard> create_task(const std::string& project, const std::string& title,
                                           const std::string& description, const std::string& tag,
                                           const std::string& column);

/// Moves a card with the agent's source; "No task with id …" when there is none.
[[nodiscard]] Result<void> move_task(const std::string& project, const std::string& id,
                                     const std::string& column);

/// Sets the given members of a card under the board's lock, keeping the others as the board
/// holds them; "No task with id …" when there is none.
[[nodiscard]] Result<void> update_task(const std::string& project, const std::string& id,
                                       const tasks::CardEdit& edit);

} // namespace quietpad::mcp
