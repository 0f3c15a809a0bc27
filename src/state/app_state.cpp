/*
 * Records and reads what the desktop process shares: the last event, the watch state, and each
 * project's folder and session. Functions that touch the state lock one member through
 * `Locked::with` and hand results out by value, so no reference to guarded data outlives its lock.
 */
#include "state/app_state.h"

#include "platform/clock.h"
#include "storage/settings_value.h"

namespace quietpad::state {

OrderedJson to_json(const LastEvent& event) {
    OrderedJson out = OrderedJson::object();
    out["timestamp"] = event.timestamp;
    out["kind"] = event.kind;
    out["detail"] = event.detail;
    out["project"] = event.project;
    return out;
}

void record_event(AppState& state, const EventSink& sink, std::string kind, std::string detail,
                  std::string project) {
    LastEvent event{platform::rfc3339_local(std::chrono::system_clock::now()), std::move(kind),
                    std::move(detail), std::move(project)};
    // Stores a copy, since the sink still needs `event`. The lock ends with this statement: a sink
    // calling `get_last_event` under it would deadlock, as the mutex is not recursive.
    state.last_event.with([&](std::optional<LastEvent>& last) { last = event; });
    if (sink)
        sink(kCaptureEvent, to_json(event));
}

OrderedJson get_last_event(const AppState& state) {
    return state.last_event.with([](const std::optional<LastEvent>& last) {
        return last ? to_json(*last) : OrderedJson(nullptr);
    });
}

WatchState watch_state(const AppState& state) {
    return state.watch.with([](const WatchStateHolder& holder) { return holder.state; });
}

std::string get_watch_state(const AppState& state) {
    return to_string(watch_state(state));
}

Result<std::filesystem::path> repo_for_project(AppState& state, const storage::Settings& settings,
                                               const std::string& project) {
    return state.watched_folders.with(
        [&](const std::vector<std::filesystem::path>& folders) -> Result<std::filesystem::path> {
            // A folder without a name is passed over, so that it never hides the others.
            for (auto const& folder : folders) {
                // When two folders share a project name, the first in the list wins.
                auto name = settings.project_name(folder);
                if (name && *name == project)
                    return folder;
            }
            return fail("\"" + project + "\" is not a watched project");
        });
}

Result<storage::SessionRef> session_for(AppState& state, const std::filesystem::path& root,
                                        const std::string& project) {
    return state.active_sessions.with(
        [&](std::map<std::string, storage::SessionRef>& sessions) -> Result<storage::SessionRef> {
            // A remembered session is answered whatever `root` is now; `root` matters only when
            // one is created.
            if (auto it = sessions.find(project); it != sessions.end())
                return it->second;
            // A failed creation returns before anything is remembered, so the next capture tries
            // again.
            auto created = TRY(storage::create_session(root, project));
            sessions[project] = created;
            return created;
        });
}

} // namespace quietpad::state
