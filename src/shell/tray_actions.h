#pragma once

#include "state/application.h"
#include "tray/tray.h"

#include <functional>

namespace quietpad::shell {

/// What the tray's menu does: "Open Review Window" runs `open_review`, "Start Watching" and
/// "Stop Watching" start and stop watching the folders of `app` (a failed start is one line on
/// standard error), "Quit Quietpad" runs `quit`. `app` must outlive the tray.
tray::Actions tray_actions(state::Application& app, std::function<void()> open_review,
                           std::function<void()> quit);

} // namespace quietpad::shell
