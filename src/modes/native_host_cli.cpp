#include "capture/browser_capture.h"
#include "capture/extension_status.h"
#include "capture/native_host_caller.h"
#include "modes/modes.h"

#include <chrono>
#include <csignal>
#include <unistd.h>

namespace quietpad::modes {

Result<void> run_native_host_cli() {
    // When the browser closes the pipe first, a reply write must fail with EPIPE and end the host
    // with a message, not kill it with a signal.
    std::signal(SIGPIPE, SIG_IGN);
    return capture::serve_native_host(
        STDIN_FILENO, STDOUT_FILENO, [](const capture::BrowserMessage& message) {
            // Recorded on arrival, so that the settings view shows the extension connected while
            // the entry is still being drafted. Failing to record must not cost the capture.
            (void)capture::record_extension_message(std::chrono::system_clock::now());
            return capture::capture_from_native_host(message);
        });
}

bool is_browser_start(std::string_view first) {
    return capture::is_browser_start(first);
}

Result<void> run_native_host_for_browser(const std::vector<std::string>& args) {
    TRY(capture::check_browser_caller(args));
    return run_native_host_cli();
}

} // namespace quietpad::modes
