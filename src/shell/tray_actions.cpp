/*
 * Fills the tray's set of callbacks: the two the caller supplies are moved in as they are, and the
 * two for watching are lambdas that hold `app` by reference and call the watcher module.
 */
#include "shell/tray_actions.h"

#include "shell/print_line.h"
#include "watcher/project_watcher.h"

namespace quietpad::shell {

tray::Actions tray_actions(state::Application& app, std::function<void()> open_review,
                           std::function<void()> quit) {
    tray::Actions actions;
    actions.open_review = std::move(open_review);
    actions.start_watching = [&app] {
        auto started = watcher::start(app);
        if (!started)
            print_line("Quietpad: start watching failed: " + started.error());
    };
    actions.stop_watching = [&app] { watcher::stop(app); };
    actions.quit = std::move(quit);
    return actions;
}

} // namespace quietpad::shell
