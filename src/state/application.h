#pragma once

#include "state/app_context.h"
#include "state/app_state.h"

namespace quietpad::state {

/// The application handle the commands receive: the shared state, the way events reach the page,
/// and the window's facilities. One per desktop process; tests build their own.
struct Application {
    AppState state;
    EventSink emit;
    AppContext shell;

    Application() = default;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    /// Stops the watchers first: their callbacks reach the rest of the state.
    ~Application() {
        state.watch.with([](WatchStateHolder& holder) { holder.watchers.clear(); });
    }
};

} // namespace quietpad::state
