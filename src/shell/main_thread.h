#pragma once

#include <functional>

namespace quietpad::shell {

/// Runs `job` on the GTK main thread from the main loop, whichever thread calls this; the job
/// never runs inside the call. Jobs still queued when the loop ends are dropped unrun.
void post_to_main(std::function<void()> job);

} // namespace quietpad::shell
