/*
 * Runs a program on a pseudo-terminal in a forked child while the parent plays prepared input to
 * it and collects what it prints. One loop does both: output is read as it comes, and a line is
 * typed only once fresh output has been followed by silence. The loop ends when the terminal
 * closes or the deadline passes, and the child is reaped before the result is returned.
 */
#include "support/terminal.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quietpad::testing {

namespace {

// Each piece keeps its newline, because that is what submits the line in the terminal: "a\nb"
// gives "a\n" and "b". Empty text gives no pieces, so nothing is typed.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto const end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start + 1));
        start = end + 1;
    }
    return lines;
}

} // namespace

ProcessResult run_on_terminal(const std::vector<std::string>& argv, const ProcessOptions& options) {
    int const master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        throw std::runtime_error("cannot open a pseudo-terminal");
    std::string const slave_name = ::ptsname(master);

    // Inherited entries that `options.env` sets again are left out, so the program doesn't find
    // both values. This is built before the fork because allocating is not async-signal-safe.
    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        auto const eq = entry.find('=');
        if (eq != std::string::npos && options.env.contains(entry.substr(0, eq)))
            continue;
        env_strings.push_back(std::move(entry));
    }
    for (auto const& [key, value] : options.env)
        env_strings.push_back(key + "=" + value);
    // The pointers lead into `env_strings`, so they are taken only once it has stopped growing; a
    // reallocation would leave them dangling.
    std::vector<char*> envp;
    for (auto& e : env_strings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> args;
    for (auto const& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t const pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("cannot fork");
    if (pid == 0) {
        // Only async-signal-safe calls from here on.
        ::setsid();
        int const slave = ::open(slave_name.c_str(), O_RDWR);
        if (slave < 0)
            ::_exit(127);
        ::ioctl(slave, TIOCSCTTY, 0);
        ::dup2(slave, 0);
        ::dup2(slave, 1);
        ::dup2(slave, 2);
        // When the terminal itself was opened as 0, 1 or 2, closing it would take a standard
        // stream away.
        if (slave > 2)
            ::close(slave);
        if (options.cwd && ::chdir(options.cwd->c_str()) != 0)
            ::_exit(127);
        ::execvpe(args[0], args.data(), envp.data());
        ::_exit(127);
    }

    ProcessResult result;
    auto const lines = split_lines(options.input);
    std::size_t next_line = 0;
    bool printed_since_typing = false;
    auto const deadline = std::chrono::steady_clock::now() + options.deadline;
    for (;;) {
        auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(pid, SIGKILL);
            result.timed_out = true;
            break;
        }
        pollfd pfd{master, POLLIN, 0};
        // A wait that runs out is the silence that allows typing. It lasts 100 ms at most, and
        // less near the deadline: with 30 ms left it waits 30.
        int const ready = ::poll(&pfd, 1, static_cast<int>(std::min<long>(left.count(), 100)));
        if (ready > 0) {
            char buf[4096];
            ssize_t const n = ::read(master, buf, sizeof buf);
            if (n > 0) {
                result.out.append(buf, static_cast<std::size_t>(n));
                printed_since_typing = true;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            break; // EIO: every holder of the terminal's other side has closed it
        }
        if (ready == 0 && printed_since_typing && next_line < lines.size()) {
            // The program has gone quiet after printing: it waits for the next line.
            auto const& line = lines[next_line++];
            if (::write(master, line.data(), line.size()) < 0)
                break;
            printed_since_typing = false;
        }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(master);
    // A program killed by the deadline or by a signal has no exit status, so `exit_code` keeps its
    // initial value.
    if (!result.timed_out && WIFEXITED(status))
        result.exit_code = WEXITSTATUS(status);
    return result;
}

} // namespace quietpad::testing
