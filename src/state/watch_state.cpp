/*
 * Gives every state other than Watching the text "idle".
 */
#include "state/watch_state.h"

namespace quietpad::state {

const char* to_string(WatchState state) {
    return state == WatchState::Watching ? "watching" : "idle";
}

} // namespace quietpad::state
