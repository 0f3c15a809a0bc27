#pragma once

namespace quietpad::state {

/// Whether the watched projects are being watched.
enum class WatchState { Idle, Watching };

/// "idle" or "watching", as the page is told.
const char* to_string(WatchState state);

} // namespace quietpad::state
