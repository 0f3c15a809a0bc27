#include "mcp/server.h"
#include "modes/modes.h"
#include "platform/files.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace quietpad::modes {

Result<void> run_mcp_server_cli() {
    // When the client closes the pipe first, a write must fail with EPIPE and end the server
    // with a message, not kill it with a signal.
    std::signal(SIGPIPE, SIG_IGN);
    // The protocol owns standard output. The answers go to a private copy of it, and the
    // descriptor 1 itself is pointed at standard error, so that a stray print anywhere in the
    // process cannot break the client's stream.
    int const out = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (out < 0)
        return fail(platform::errno_text(errno));
    platform::UniqueFd const owned(out);
    if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return fail(platform::errno_text(errno));
    return mcp::serve(STDIN_FILENO, owned.get());
}

} // namespace quietpad::modes
