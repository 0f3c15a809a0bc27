#include "watcher/project_watcher.h"

#include "platform/paths.h"
#include "storage/projects.h"
#include "storage/sessions.h"
#include "storage/settings_value.h"
#include "watcher/ignore_rule.h"
#include "watcher/notifier.h"

namespace quietpad::watcher {
namespace {

namespace fs = std::filesystem;

/// A project's notifier, as the shared state holds it: dropping it stops the notifier.
class ProjectWatch final : public state::RunningWatcher {
public:
    explicit ProjectWatch(std::unique_ptr<Notifier> notifier) : m_notifier(std::move(notifier)) {}

private:
    std::unique_ptr<Notifier> m_notifier;
};

void refresh_tray(state::Application& app) {
    if (app.shell.tray_sync)
        app.shell.tray_sync();
}

} // namespace

std::optional<std::string> change_detail(const fs::path& root, const std::vector<fs::path>& paths) {
    for (auto const& path : paths) {
        if (!platform::is_within(path, root) || is_ignored_path(path))
            continue;
        fs::path relative;
        auto r = root.begin();
        auto p = path.begin();
        for (; r != root.end() && p != path.end() && *r == *p; ++r, ++p) {
        }
        for (; p != path.end(); ++p) {
            if (!p->empty())
                relative /= *p;
        }
        return "changed: " + platform::display(relative.generic_string());
    }
    return std::nullopt;
}

namespace {

/// One project's watch, ready to be swapped in: its notifier and the day's session.
struct StartedProject {
    std::string project;
    storage::SessionRef session;
    std::unique_ptr<state::RunningWatcher> watcher;
};

Result<StartedProject> start_project(state::Application& app, storage::Settings& settings,
                                     const fs::path& folder) {
    auto project = TRY(settings.project_name(folder));
    // The store refuses such a name for every write; an older settings file may still hold it.
    TRY(storage::check_project_name(project));
    auto* application = &app;
    auto notifier = TRY(Notifier::create(folder, [application, folder, project](Delivery delivery) {
        // A notifier error is not worth stopping for; the next batch will come.
        if (!delivery)
            return;
        if (auto detail = change_detail(folder, *delivery))
            state::record_event(application->state, application->emit, "file-change",
                                std::move(*detail), project);
    }));
    auto session = TRY(storage::create_session(TRY(settings.data_root()), project));
    return StartedProject{std::move(project), std::move(session),
                          std::make_unique<ProjectWatch>(std::move(notifier))};
}

} // namespace

Result<void> start(state::Application& app) {
    auto const folders = app.state.watched_folders.with([](auto const& list) { return list; });
    if (folders.empty())
        return fail(kNoWatchedFolder);

    // One reading of the settings names every project and finds the data root.
    auto settings = storage::Settings::read();
    std::string failures;
    bool const started = app.state.watch.with([&](state::WatchStateHolder& holder) {
        if (holder.state == state::WatchState::Watching)
            return false;
        // Each project on its own: one that cannot be watched is reported and the others are
        // watched anyway.
        std::vector<std::unique_ptr<state::RunningWatcher>> watchers;
        for (auto const& folder : folders) {
            auto project = start_project(app, settings, folder);
            if (!project) {
                auto name = settings.project_name(folder);
                failures += std::string(failures.empty() ? "" : ", ") +
                            (name ? *name : platform::display(folder)) + " (" + project.error() +
                            ")";
                continue;
            }
            app.state.active_sessions.with(
                [&](auto& sessions) { sessions[project->project] = project->session; });
            watchers.push_back(std::move(project->watcher));
        }
        if (watchers.empty())
            return false;
        holder.watchers = std::move(watchers);
        holder.state = state::WatchState::Watching;
        return true;
    });
    if (started)
        refresh_tray(app);
    if (!failures.empty())
        return fail(std::string(kNotWatching) + failures);
    return {};
}

void stop(state::Application& app) {
    std::vector<std::unique_ptr<state::RunningWatcher>> stopping;
    app.state.watch.with([&](state::WatchStateHolder& holder) {
        stopping = std::move(holder.watchers);
        holder.watchers.clear();
        holder.state = state::WatchState::Idle;
    });
    // Notifiers join their threads when dropped; do it outside the lock so a callback that is
    // just recording an event is never waited for while `watch` is held.
    stopping.clear();
    refresh_tray(app);
}

Result<void> restart_if_watching(state::Application& app) {
    bool const watching = app.state.watch.with(
        [](auto const& holder) { return holder.state == state::WatchState::Watching; });
    if (!watching)
        return {};
    stop(app);
    bool const any = app.state.watched_folders.with([](auto const& list) { return !list.empty(); });
    if (!any)
        return {};
    return start(app);
}

} // namespace quietpad::watcher
