#include "mcp/server.h"

#include "mcp/jsonrpc_io.h"
#include "mcp/protocol.h"
#include "platform/files.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace quietpad::mcp {

Result<void> serve(int in, int out) {
    LineReader reader(in);
    for (;;) {
        auto const line = TRY(reader.next());
        if (!line)
            return {};
        std::optional<std::string> answer;
        if (line->oversize)
            answer = oversize_answer(kMaxLineBytes);
        else
            answer = answer_line(line->text);
        if (answer)
            TRY(write_line(out, *answer));
    }
}

Result<void> run_server_cli() {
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
    return serve(STDIN_FILENO, owned.get());
}

} // namespace quietpad::mcp
