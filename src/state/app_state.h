#pragma once

#include "platform/json.h"
#include "state/own_entries.h"
#include "state/running_watcher.h"
#include "state/watch_state.h"
#include "storage/sessions.h"
#include "storage/settings_value.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quietpad::state {

/// The running watchers and the state they stand for. Each element owns one running watcher;
/// dropping it stops that watcher. `state` is Watching exactly when the list holds the watchers
/// of the last successful start.
struct WatchStateHolder {
    std::vector<std::unique_ptr<RunningWatcher>> watchers;
    WatchState state = WatchState::Idle;
};

/// The most recent capture event of the desktop process.
struct LastEvent {
    std::string timestamp; ///< local RFC 3339 with a numeric offset
    std::string kind;      ///< "file-change", "manual", or the tag of an entry written elsewhere
    std::string detail;    ///< "changed: <path>" or the note
    std::string project;
};

/// {"timestamp","kind","detail","project"}, in that order.
OrderedJson to_json(const LastEvent& event);

/// A value guarded by its own lock; `with` runs a function while holding it.
template <class T> class Locked {
public:
    template <class F> decltype(auto) with(F&& f) {
        std::lock_guard lock(m_mutex);
        return f(m_value);
    }
    template <class F> decltype(auto) with(F&& f) const {
        std::lock_guard lock(m_mutex);
        return f(m_value);
    }

private:
    mutable std::mutex m_mutex;
    T m_value{};
};

/// What the desktop process shares between commands, the tray and the watcher callbacks. Every
/// member has its own lock. The one nesting allowed: `active_sessions` inside `watch` during a
/// start of watching; `watched_folders` is always released before `watch` is taken.
struct AppState {
    Locked<WatchStateHolder> watch;
    Locked<std::vector<std::filesystem::path>> watched_folders;
    Locked<std::optional<LastEvent>> last_event;
    Locked<std::map<std::string, storage::SessionRef>> active_sessions;
    /// The entry files this process's own captures wrote (they record their own event).
    OwnEntries own_entries;
};

/// Delivers an application event (name, payload) to every listener of the window. Failures are
/// the sink's own business.
using EventSink = std::function<void(const std::string& name, const OrderedJson& payload)>;

/// The capture event's name.
inline constexpr const char* kCaptureEvent = "qtpd://capture";

/// Stores a new LastEvent stamped with the local time, then sends it as "qtpd://capture"
/// (the lock is released before sending). Never fails.
void record_event(AppState& state, const EventSink& sink, std::string kind, std::string detail,
                  std::string project);

/// The last event as JSON, or null before the first one.
OrderedJson get_last_event(const AppState& state);

/// Whether the projects are being watched (taking and releasing the watch lock).
WatchState watch_state(const AppState& state);

/// "watching" or "idle".
std::string get_watch_state(const AppState& state);

/// The watched folder whose project name (as `settings` name them) is `project`, walked under
/// the folder lock; a name error is returned at once; none matching gives "\"<name>\" is not a
/// watched project".
[[nodiscard]] Result<std::filesystem::path>
repo_for_project(AppState& state, const storage::Settings& settings, const std::string& project);

/// The session that in-process captures of the project append to: the remembered one, else
/// today's under `root` (created and remembered under the map's lock, so two captures share it).
[[nodiscard]] Result<storage::SessionRef>
session_for(AppState& state, const std::filesystem::path& root, const std::string& project);

} // namespace quietpad::state
