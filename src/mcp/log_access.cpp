#include "mcp/log_access.h"

#include "commands/capture_commands.h"
#include "log/days.h"
#include "log/search.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "state/app_state.h"
#include "storage/data_root.h"
#include "storage/entry_order.h"
#include "storage/projects.h"
#include "storage/sessions.h"
#include "tasks/task_store.h"

#include <chrono>
#include <system_error>

namespace quietpad::mcp {

namespace {

// The board page knows three sources ("manual", "cli", "ai"); a change made by a coding agent is
// shown as the AI's.
constexpr std::string_view kAgentSource = "ai";

} // namespace

std::size_t max_search_hits() {
    return log::kMaxSearchHits;
}

std::vector<WatchedProject> watched_projects() {
    std::vector<WatchedProject> out;
    for (auto const& folder : storage::load_watched_folders()) {
        auto name = storage::project_name(folder);
        if (name)
            out.push_back({std::move(*name), folder});
    }
    return out;
}

Result<ProjectRef> resolve_project(const std::optional<std::string>& name) {
    if (!name) {
        // The rule of the other tool modes: the watched folder holding the current directory,
        // else the first one.
        auto const folder = storage::folder_for_cwd();
        if (!folder)
            return fail("No watched folder configured");
        auto project = TRY(storage::project_name(*folder));
        return ProjectRef{std::move(project), *folder};
    }
    TRY(storage::check_project_name(*name));
    for (auto& watched : watched_projects()) {
        if (watched.name == *name)
            return ProjectRef{std::move(watched.name), std::move(watched.folder)};
    }
    auto const root = TRY(storage::data_root());
    auto const dir = TRY(storage::project_dir_in(root, *name));
    std::error_code ec;
    if (fs::is_directory(dir, ec))
        return ProjectRef{*name, std::nullopt};
    return fail("Unknown project \"" + *name +
                "\": it is neither watched nor in the log (list_projects shows the watched ones)");
}

Result<std::vector<SearchHit>> search(const std::string& project, const std::string& query) {
    return log::search(project, query);
}

std::string today() {
    return platform::local_date(std::chrono::system_clock::now());
}

bool is_valid_date(std::string_view date) {
    return platform::is_valid_date(date);
}

bool is_valid_session_id(std::string_view session_id) {
    return storage::is_valid_session_id(session_id);
}

Result<std::vector<std::string>> list_dates(const std::string& project) {
    return log::list_dates(project);
}

Result<std::vector<std::string>> list_session_ids(const std::string& project,
                                                  const std::string& date) {
    return log::list_session_ids(project, date);
}

Result<std::vector<Entry>> read_session(const std::string& project, const std::string& date,
                                        const std::string& session_id) {
    return log::read_session(project, date, session_id);
}

Result<Entry> add_note(const ProjectRef& project, const std::string& note) {
    // A tool process has no running window: a state of its own, made for this one call, holds
    // the project's watched folder and no remembered session, so the capture goes to today's
    // session (asked anew on every call) and takes the diff of exactly that folder. A project
    // that is no longer watched has no folder and is refused by the capture.
    state::AppState state;
    state.watched_folders.with([&](std::vector<fs::path>& folders) {
        folders.clear();
        if (project.folder)
            folders.push_back(*project.folder);
    });
    return commands::manual_capture(state, {}, project.name, note);
}

bool opened_before(const std::string& a, const std::string& b) {
    return storage::opened_before(a, b);
}

bool written_before(const std::string& a, const std::string& b) {
    return storage::written_before(a, b);
}

std::string display_path(const fs::path& path) {
    return platform::display(path);
}

Result<std::vector<TaskCard>> list_tasks(const std::string& project) {
    return tasks::list_tasks(project);
}

Result<TaskCard> create_task(const std::string& project, const std::string& title,
                             const std::string& description, const std::string& tag,
                             const std::string& column) {
    return tasks::create_task(project, title, description, tag, column, kAgentSource);
}

Result<void> move_task(const std::string& project, const std::string& id,
                       const std::string& column) {
    return tasks::move_task(project, id, column, kAgentSource);
}

Result<void> update_task(const std::string& project, const std::string& id,
                         const tasks::CardEdit& edit) {
    return tasks::edit_task(project, id, edit);
}

} // namespace quietpad::mcp
