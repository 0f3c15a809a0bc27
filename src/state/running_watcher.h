#pragma once

namespace quietpad::state {

/// One running watcher of a watched folder, as the state holds it without knowing how it
/// watches. Destroying it stops the watcher and waits for its callbacks to end.
class RunningWatcher {
public:
    RunningWatcher() = default;
    RunningWatcher(const RunningWatcher&) = delete;
    RunningWatcher& operator=(const RunningWatcher&) = delete;
    virtual ~RunningWatcher() = default;
};

} // namespace quietpad::state
