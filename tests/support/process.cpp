/*
 * Runs programs for tests with their standard streams on pipes and collects what they print and
 * how they end. spawn_process forks and executes; Child owns the process and the parent's pipe
 * ends. Child::wait feeds the input and drains both outputs in one poll loop, so that neither side
 * blocks on a full pipe, then reaps the process. A Child destroyed without a wait kills and reaps
 * its process. A pid or descriptor of -1 means already reaped, closed or moved away.
 */
#include "support/process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace quietpad::testing {

std::filesystem::path quietpad_exe() {
    return QUIETPAD_EXE;
}

std::filesystem::path store_writer_exe() {
    return QTPD_STORE_WRITER;
}

SpawnedProcess spawn_process(const std::vector<std::string>& argv,
                             const std::optional<std::filesystem::path>& cwd,
                             const std::map<std::string, std::string>& env) {
    int in[2], out[2], err[2];
    // Close-on-exec keeps these ends out of other programs started meanwhile, where a stray write
    // end would hold back end of file. The dup2 copies below do not carry the flag, so the child
    // keeps its streams.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    pid_t const pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // _exit skips the exit handlers and stdio buffers copied from the parent. 126 means the
        // directory could not be entered, 127 that the program could not be executed.
        if (cwd && ::chdir(cwd->c_str()) != 0)
            ::_exit(126);
        // Adds to the inherited environment or overrides it, in the child only.
        for (auto const& [key, value] : env)
            ::setenv(key.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        for (auto const& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The child's ends are closed by now; a write end kept here would stop the reads from ever
    // reaching end of file.
    return {pid, in[1], out[0], err[0]};
}

// Only the input pipe is made non-blocking, so a large input cannot stall wait while the child
// itself waits for its output to be read.
Child::Child(const std::vector<std::string>& argv, const ProcessOptions& options)
    : m_input(options.input), m_deadline(options.deadline) {
    auto const spawned = spawn_process(argv, options.cwd, options.env);
    m_pid = spawned.pid;
    m_in = spawned.in;
    m_out = spawned.out;
    m_err = spawned.err;
    ::fcntl(m_in, F_SETFL, O_NONBLOCK);
}

Child::Child(Child&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)), m_in(std::exchange(other.m_in, -1)),
      m_out(std::exchange(other.m_out, -1)), m_err(std::exchange(other.m_err, -1)),
      m_input(std::move(other.m_input)), m_deadline(other.m_deadline) {}

Child::~Child() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    for (int fd : {m_in, m_out, m_err}) {
        if (fd >= 0)
            ::close(fd);
    }
}

ProcessResult Child::wait() {
    ProcessResult result;
    // The deadline counts from this call, not from the start of the process.
    auto const until = std::chrono::steady_clock::now() + m_deadline;
    std::size_t written = 0;
    if (m_input.empty()) {
        ::close(m_in);
        m_in = -1;
    }
    // Runs until both outputs reach end of file, not until the process exits.
    while (m_out >= 0 || m_err >= 0) {
        auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timed_out = true;
            ::kill(m_pid, SIGKILL);
            break;
        }
        // poll skips negative descriptors, so streams already closed can stay in the array.
        pollfd fds[3] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}, {m_in, POLLOUT, 0}};
        int const n = ::poll(fds, 3, static_cast<int>(left.count()));
        if (n < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            int& fd = i == 0 ? m_out : m_err;
            // A hang-up is read as well, since output may remain in the pipe; the stream closes
            // once read returns 0.
            if (fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buf[8192];
            ssize_t const got = ::read(fd, buf, sizeof buf);
            if (got > 0) {
                (i == 0 ? result.out : result.err).append(buf, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(fd);
                fd = -1;
            }
        }
        if (m_in >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            // A write may be partial: if 65536 of 100000 bytes fit, the next one starts at 65536.
            ssize_t const put = ::write(m_in, m_input.data() + written, m_input.size() - written);
            if (put > 0)
                written += static_cast<std::size_t>(put);
            if (put < 0 && errno != EAGAIN && errno != EINTR)
                written = m_input.size();
            if (written >= m_input.size()) {
                ::close(m_in);
                m_in = -1;
            }
        }
    }
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    // Keeps the destructor from signalling a pid that the system may have given to another
    // process.
    m_pid = -1;
    if (!result.timed_out && WIFEXITED(status))
        result.exit_code = WEXITSTATUS(status);
    return result;
}

ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options) {
    Child child(argv, options);
    return child.wait();
}

} // namespace quietpad::testing
