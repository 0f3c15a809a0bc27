/*
 * Keeps a program running on a pseudo-terminal between calls, so that a test can type, look and
 * type again. The constructor forks and starts it; type and wait_for both draw output through
 * read_some into one buffer that only grows, and count searches that buffer. Nothing is read
 * between calls, so the buffer is as fresh as the last type or wait_for. session_runs stands apart
 * from this and looks processes up in /proc.
 */
#include "support/terminal_session.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quietpad::testing {

TerminalSession::TerminalSession(const std::vector<std::string>& argv,
                                 const std::map<std::string, std::string>& env,
                                 const std::filesystem::path& cwd) {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        throw std::runtime_error("cannot open a pseudo-terminal");
    std::string const slave_name = ::ptsname(m_master);
    // The test's side never blocks: a long paste fills the terminal's input while the shell
    // fills its output echoing it, and a blocking write would wait on a shell that waits on us.
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);

    // Everything that allocates is done before the fork: another thread may hold the heap's lock
    // at that moment, and the child would then wait for it forever.
    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        auto const eq = entry.find('=');
        if (eq != std::string::npos && env.contains(entry.substr(0, eq)))
            continue;
        env_strings.push_back(std::move(entry));
    }
    for (auto const& [key, value] : env)
        env_strings.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (auto& e : env_strings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> args;
    for (auto const& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::string const dir = cwd.string();

    m_pid = ::fork();
    if (m_pid < 0)
        throw std::runtime_error("cannot fork");
    if (m_pid == 0) {
        // Only async-signal-safe calls from here on. The shell starts as a terminal emulator
        // starts it: no signal blocked or ignored (the test's threads may block some, and a
        // shell that finds SIGINT blocked never sees a Ctrl-C).
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // exec resets handlers by itself but passes ignored signals on as ignored, so these are
        // put back by hand.
        for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD, SIGPIPE, SIGHUP})
            ::signal(sig, SIG_DFL);
        ::setsid();
        int const slave = ::open(slave_name.c_str(), O_RDWR);
        if (slave < 0)
            ::_exit(127);
        ::ioctl(slave, TIOCSCTTY, 0);
        // The size is set before exec, so the program finds 80 by 24 the first time it asks.
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 80;
        ::ioctl(slave, TIOCSWINSZ, &size);
        ::dup2(slave, 0);
        ::dup2(slave, 1);
        ::dup2(slave, 2);
        if (slave > 2)
            ::close(slave);
        if (::chdir(dir.c_str()) != 0)
            ::_exit(127);
        ::execvpe(args[0], args.data(), envp.data());
        ::_exit(127);
    }
}

TerminalSession::~TerminalSession() {
    // The check matters beyond tidiness: kill with a pid of -1 would signal every process the user
    // may reach. SIGKILL cannot be caught, so the wait that follows comes to an end.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (m_master >= 0)
        ::close(m_master);
}

// True does not mean that bytes arrived: a wait that ran out or was interrupted also answers true,
// so a caller that loops needs a deadline of its own.
bool TerminalSession::read_some(std::chrono::milliseconds wait) {
    pollfd pfd{m_master, POLLIN, 0};
    int const ready = ::poll(&pfd, 1, static_cast<int>(wait.count()));
    if (ready <= 0)
        return ready == 0 || errno == EINTR;
    char buf[65536];
    ssize_t const n = ::read(m_master, buf, sizeof buf);
    if (n > 0) {
        m_out.append(buf, static_cast<std::size_t>(n));
        return true;
    }
    return n < 0 && (errno == EINTR || errno == EAGAIN); // EIO: the other side has closed
}

void TerminalSession::type(std::string_view keys) {
    while (!keys.empty()) {
        pollfd pfds[1] = {{m_master, POLLIN | POLLOUT, 0}};
        if (::poll(pfds, 1, 1000) < 0 && errno != EINTR)
            throw std::runtime_error("poll failed");
        // Output is drained before more is written, which makes room for the program's echo. The
        // wait is zero because poll has already reported the data.
        if (pfds[0].revents & POLLIN)
            read_some(std::chrono::milliseconds(0));
        if (pfds[0].revents & POLLOUT) {
            // A write may take only part of the keys, and what it took is cut off the front. 10000
            // bytes need at least three rounds of up to 4096.
            ssize_t const n =
                ::write(m_master, keys.data(), std::min<std::size_t>(keys.size(), 4096));
            if (n < 0 && errno != EINTR && errno != EAGAIN)
                throw std::runtime_error("cannot type into the terminal");
            if (n > 0)
                keys.remove_prefix(static_cast<std::size_t>(n));
        }
        // A hang-up ends the typing only when the terminal takes no more input; otherwise the
        // write above is tried and its error decides.
        if (pfds[0].revents & (POLLHUP | POLLERR) && !(pfds[0].revents & POLLOUT))
            throw std::runtime_error("the terminal closed while typing");
    }
}

bool TerminalSession::wait_for(const std::function<bool(const std::string&)>& done,
                               std::chrono::milliseconds deadline) {
    auto const until = std::chrono::steady_clock::now() + deadline;
    // `done` sees all output since the start, so text from an earlier command satisfies it at
    // once. To wait for a new occurrence, compare with a count taken before typing.
    while (!done(m_out)) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        if (!read_some(std::chrono::milliseconds(50)))
            return done(m_out);
    }
    return true;
}

// The search moves on by one character, so overlapping matches count: "aa" occurs twice in "aaa".
std::size_t TerminalSession::count(std::string_view text) const {
    std::size_t n = 0;
    for (auto at = m_out.find(text); at != std::string::npos; at = m_out.find(text, at + 1))
        ++n;
    return n;
}

bool session_runs(int sid, std::string_view comm) {
    std::error_code ec;
    for (auto const& item : std::filesystem::directory_iterator("/proc", ec)) {
        auto const name = item.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // A process may end between the listing and this read; the text is then empty, has no
        // parentheses and is skipped.
        std::ifstream in(item.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // pid (comm) state ppid pgrp session ...
        auto const open = stat.find('(');
        // The last parenthesis is taken because a command name may contain some itself: "7 (a)b)
        // S" gives "a)b".
        auto const close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        if (std::string_view(stat).substr(open + 1, close - open - 1) != comm)
            continue;
        // Reading starts behind the name, whose spaces would shift the fields. "12 (my sh) S 1 12
        // 12" leaves state S, parent 1, group 12 and session 12.
        std::istringstream rest(stat.substr(close + 1));
        std::string state;
        int ppid = 0, pgrp = 0, session = 0;
        rest >> state >> ppid >> pgrp >> session;
        if (session == sid)
            return true;
    }
    return false;
}

} // namespace quietpad::testing
