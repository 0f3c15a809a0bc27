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
};

} // namespace quietpad::commands
