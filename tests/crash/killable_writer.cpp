/*
 * Forks and executes the store writer with its standard output on a pipe, and keeps the child's
 * pid and the pipe's read end. wait_ready() fills m_buffer until the ready line arrives and strips
 * it; kill() ends and reaps the child, drains the pipe into the same buffer and splits it into
 * lines. Call wait_ready() first, or "ready" is reported as a line of output.
 */
#include "crash/killable_writer.h"

#include "support/process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace quietpad::testing {

KillableWriter::KillableWriter(const std::vector<std::string>& args) {
    int out[2];
    // The copy that dup2 makes on descriptor 1 lacks the close-on-exec flag, so it alone survives
    // execv.
    if (::pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    std::vector<std::string> argv{store_writer_exe().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    // These pointers borrow from argv, which must stay unchanged until execv.
    std::vector<char*> raw;
    for (auto const& a : argv)
        raw.push_back(const_cast<char*>(a.c_str()));
    raw.push_back(nullptr);
    pid_t const pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
    ::close(out[1]);
    m_pid = pid;
    m_out = out[0];
}

KillableWriter::~KillableWriter() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0)
        ::close(m_out);
}

void KillableWriter::read_to_end() {
    char buf[4096];
    for (;;) {
        ssize_t const n = ::read(m_out, buf, sizeof buf);
        if (n > 0) {
            m_buffer.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return;
    }
}

bool KillableWriter::wait_ready(std::chrono::milliseconds deadline) {
    auto const until = std::chrono::steady_clock::now() + deadline;
    while (!m_buffer.starts_with("ready\n")) {
        auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fd{m_out, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left.count())) < 0 && errno != EINTR)
            return false;
        char buf[256];
        ssize_t const n = ::read(m_out, buf, sizeof buf);
        if (n == 0)
            return false;
        if (n > 0)
            m_buffer.append(buf, static_cast<std::size_t>(n));
    }
    // Drops the six bytes of "ready\n"; output read along with them stays for kill().
    m_buffer.erase(0, 6);
    return true;
}

KillableWriter::Outcome KillableWriter::kill() {
    Outcome outcome;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Keeps the destructor from signalling a pid that is already reaped.
    m_pid = -1;
    outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (WIFEXITED(status))
        outcome.exit_code = WEXITSTATUS(status);
    // The writer is gone, so the pipe ends once what it wrote has been read.
    read_to_end();
    std::size_t start = 0;
    // An unfinished last line is dropped: "a\nb\nc" gives "a" and "b".
    for (std::size_t end; (end = m_buffer.find('\n', start)) != std::string::npos; start = end + 1)
        outcome.lines.push_back(m_buffer.substr(start, end - start));
    m_buffer.clear();
    return outcome;
}

} // namespace quietpad::testing
