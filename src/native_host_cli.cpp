#include "modes.h"
#include "storage/native_host.h"

#include <csignal>
#include <unistd.h>

namespace quietpad {

Result<void> run_native_host_cli() {
    // When the browser closes the pipe first, a reply write must fail with EPIPE and end the host
    // with a message, not kill it with a signal.
    std::signal(SIGPIPE, SIG_IGN);
    return storage::serve_native_host(STDIN_FILENO, STDOUT_FILENO,
                                      [](const storage::BrowserMessage& message) {
                                          return storage::capture_from_native_host(message);
                                      });
}

} // namespace quietpad
