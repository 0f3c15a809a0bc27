#pragma once

#include "commands/app_context.h"
#include "state/app_state.h"

namespace quietpad::commands {

/// The application handle the commands receive: the shared state, the way events reach the page,
/// and the window's facilities. One per desktop process; tests build their own.
struct Application {
    state::AppState state;
    state::EventSink emit;
    AppContext shell;

    Application() = default;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    /// Stops the watchers first: their callbacks reach the rest of the state.
    ~Application() {
        state.watch.with([](state::WatchStateHolder& holder) { holder.watchers.clear(); });
    }
};

} // namespace quietpad::commands
