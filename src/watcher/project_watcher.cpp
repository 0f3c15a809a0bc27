#include "watcher/project_watcher.h"

#include "platform/paths.h"
#include "storage/projects.h"
#include "storage/sessions.h"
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

Result<void> start(state::Application& app) {
    auto const folders = app.state.watched_folders.with([](auto const& list) { return list; });
    if (folders.empty())
        return fail(kNoWatchedFolder);

    Result<bool> started =
        app.state.watch.with([&](state::WatchStateHolder& holder) -> Result<bool> {
            if (holder.state == state::WatchState::Watching)
                return false;
            // Built aside and swapped in only when every folder is set up; on an error the new
            // notifiers are dropped here and stop.
            std::vector<std::unique_ptr<state::RunningWatcher>> watchers;
            for (auto const& folder : folders) {
                auto project = TRY(storage::project_name(folder));
                auto* application = &app;
                auto notifier =
                    TRY(Notifier::create(folder, [application, folder, project](Delivery delivery) {
                        // A notifier error is not worth stopping for; the next batch will come.
                        if (!delivery)
                            return;
                        if (auto detail = change_detail(folder, *delivery))
                            state::record_event(application->state, application->emit,
                                                "file-change", std::move(*detail), project);
                    }));
                watchers.push_back(std::make_unique<ProjectWatch>(std::move(notifier)));
                auto session = TRY(storage::create_session(project));
                app.state.active_sessions.with(
                    [&](auto& sessions) { sessions[project] = session; });
            }
            holder.watchers = std::move(watchers);
            holder.state = state::WatchState::Watching;
            return true;
        });
    if (!started)
        return fail(started.error());
    if (*started)
        refresh_tray(app);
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
