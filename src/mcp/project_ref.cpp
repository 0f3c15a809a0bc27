#include "mcp/project_ref.h"

#include "capture/manual_capture.h"
#include "state/app_state.h"
#include "storage/projects.h"
#include "storage/settings_value.h"

#include <system_error>

namespace quietpad::mcp {

namespace {

std::vector<WatchedProject> watched_projects(const storage::Settings& settings) {
    std::vector<WatchedProject> out;
    for (auto const& folder : settings.watched_folders()) {
        auto name = settings.project_name(folder);
        if (name)
            out.push_back({std::move(*name), folder});
    }
    return out;
}

} // namespace

std::vector<WatchedProject> watched_projects() {
    return watched_projects(storage::Settings::read());
}

Result<ProjectRef> resolve_project(const std::optional<std::string>& name) {
    auto settings = storage::Settings::read();
    if (!name) {
        // The rule of the other tool modes: the watched folder holding the current directory,
        // else the first one.
        auto const folder = settings.folder_for_cwd();
        if (!folder)
            return fail("No watched folder configured");
        auto project = TRY(settings.project_name(*folder));
        return ProjectRef{std::move(project), *folder};
    }
    TRY(storage::check_project_name(*name));
    for (auto& watched : watched_projects(settings)) {
        if (watched.name == *name)
            return ProjectRef{std::move(watched.name), std::move(watched.folder)};
    }
    auto const root = TRY(settings.data_root());
    auto const dir = TRY(storage::project_dir(root, *name));
    std::error_code ec;
    if (fs::is_directory(dir, ec))
        return ProjectRef{*name, std::nullopt};
    return fail("Unknown project \"" + *name +
                "\": it is neither watched nor in the log (list_projects shows the watched ones)");
}

Result<storage::SessionEntry> add_note(const ProjectRef& project, const std::string& note) {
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
    return capture::manual_capture(state, {}, project.name, note);
}

} // namespace quietpad::mcp
