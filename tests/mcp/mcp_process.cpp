/*
 * Runs the server as a child process behind three pipes and turns its byte streams into lines and
 * JSON values. Requests are written straight to the input pipe; answers come back through
 * read_line, which polls output and standard error together and keeps what it has not handed out
 * in m_pending and m_err_text. finish closes the input, drains both streams and reaps the child,
 * so it comes last. A pid or descriptor of -1 means already released, which the destructor relies
 * on.
 */
#include "mcp/mcp_process.h"

#include "support/process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quietpad::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero because poll takes a negative timeout as "wait forever": a deadline missed by 5
// ms gives 0, not -5.
int millis_left(Clock::time_point until) {
    auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

McpProcess::McpProcess(const std::filesystem::path& cwd,
                       const std::map<std::string, std::string>& env) {
    auto const spawned = spawn_process({quietpad_exe().string(), "--qtpd-mcp"}, cwd, env);
    m_pid = spawned.pid;
    m_in = spawned.in;
    m_out = spawned.out;
    m_err = spawned.err;
    // Standard error is drained while waiting for output, so a chatty server never blocks on it.
    ::fcntl(m_err, F_SETFL, O_NONBLOCK);
    // A write to a server that has died must fail, not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
}

// After finish m_pid is -1, so a pid the system may have reused is not signalled. The waitpid
// keeps a killed child from staying behind as a zombie.
McpProcess::~McpProcess() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    for (int fd : {m_in, m_out, m_err}) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool McpProcess::send(std::string_view line) {
    std::string bytes(line);
    bytes += '\n';
    return send_raw(bytes);
}

bool McpProcess::send_raw(std::string_view bytes) {
    if (m_in < 0)
        return false;
    std::string_view rest = bytes;
    while (!rest.empty()) {
        ssize_t const n = ::write(m_in, rest.data(), rest.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // A pipe may take only part of the bytes, so the loop goes on with what is left.
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool McpProcess::request(const Json& id, std::string_view method, const Json& params) {
    Json message = {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}};
    // Null params are left out of the message, not sent as "params":null.
    if (!params.is_null())
        message["params"] = params;
    return send(message.dump());
}

std::optional<std::string> McpProcess::read_line(std::chrono::milliseconds deadline) {
    // A fixed end point, so a wake-up for standard error or a signal does not start the full wait
    // again.
    auto const until = Clock::now() + deadline;
    for (;;) {
        // Buffered text is looked at before polling, since one read can bring several lines:
        // "a\nb\nc" yields "a", then "b", and "c" stays until its newline comes. Lines already
        // buffered are still handed out after the output has closed.
        if (auto const newline = m_pending.find('\n'); newline != std::string::npos) {
            std::string line = m_pending.substr(0, newline);
            m_pending.erase(0, newline + 1);
            return line;
        }
        if (m_out < 0)
            return std::nullopt;
        pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
        int const n = ::poll(fds, m_err >= 0 ? 2 : 1, millis_left(until));
        if (n == 0)
            return std::nullopt;
        if (n < 0 && errno == EINTR)
            continue;
        char buf[65536];
        if (m_err >= 0 && (fds[1].revents & (POLLIN | POLLHUP))) {
            ssize_t const got = ::read(m_err, buf, sizeof buf);
            if (got > 0)
                m_err_text.append(buf, static_cast<std::size_t>(got));
            else if (got == 0) {
                ::close(m_err);
                m_err = -1;
            }
        }
        // A hang-up also leads to a read: remaining bytes come first, and only a read of 0 marks
        // the end.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            ssize_t const got = ::read(m_out, buf, sizeof buf);
            if (got > 0) {
                m_pending.append(buf, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(m_out);
                m_out = -1;
            }
        }
    }
}

Json McpProcess::receive(std::chrono::milliseconds deadline) {
    auto const line = read_line(deadline);
    if (!line)
        return "(no line from the server; stderr: " + m_err_text + ")";
    auto parsed = parse_json(*line);
    if (!parsed)
        return "(not JSON: " + *line + ")";
    return std::move(*parsed);
}

// Ids are not matched: the next line is returned whatever it answers, so earlier answers must have
// been read.
Json McpProcess::call(const Json& id, std::string_view method, const Json& params) {
    if (!request(id, method, params))
        return "(the server does not read its input)";
    return receive();
}

McpExit McpProcess::finish(std::chrono::milliseconds deadline) {
    McpExit result;
    if (m_in >= 0) {
        ::close(m_in);
        m_in = -1;
    }
    auto const until = Clock::now() + deadline;
    // Whatever is still on standard output after the last answer read is collected up to its
    // end, which comes when the server exits.
    while (auto line = read_line(std::chrono::milliseconds(millis_left(until))))
        result.extra_out += *line + "\n";
    // An unfinished last line is added without a newline, so a test can tell it from a complete
    // one.
    result.extra_out += m_pending;
    m_pending.clear();
    if (m_out >= 0) {
        // The deadline passed with the output still open: the server hangs.
        ::kill(m_pid, SIGKILL);
    }
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    // Blocking again, so the loop reads to the end of the stream and does not stop at a
    // momentarily empty pipe.
    if (m_err >= 0) {
        ::fcntl(m_err, F_SETFL, 0);
        char buf[4096];
        ssize_t got;
        while ((got = ::read(m_err, buf, sizeof buf)) > 0)
            m_err_text.append(buf, static_cast<std::size_t>(got));
    }
    result.err = m_err_text;
    if (WIFEXITED(status))
        result.exit_code = WEXITSTATUS(status);
    return result;
}

} // namespace quietpad::testing
