#include "platform/process.h"

#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace quietpad::platform {

namespace {

/// Owns a posix_spawn_file_actions_t for the length of one start.
class SpawnActions {
public:
    SpawnActions() { m_ok = ::posix_spawn_file_actions_init(&m_actions) == 0; }
    ~SpawnActions() {
        if (m_ok)
            ::posix_spawn_file_actions_destroy(&m_actions);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    bool ok() const { return m_ok; }
    posix_spawn_file_actions_t* get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions{};
    bool m_ok = false;
};

/// Owns a posix_spawnattr_t for the length of one start.
class SpawnAttributes {
public:
    SpawnAttributes() { m_ok = ::posix_spawnattr_init(&m_attributes) == 0; }
    ~SpawnAttributes() {
        if (m_ok)
            ::posix_spawnattr_destroy(&m_attributes);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    bool ok() const { return m_ok; }
    posix_spawnattr_t* get() { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes{};
    bool m_ok = false;
};

using Clock = std::chrono::steady_clock;

/// Milliseconds left until `deadline` for poll(): -1 (no limit) without one, 0 once it passed.
int poll_timeout(const std::optional<Clock::time_point>& deadline) {
    if (!deadline)
        return -1;
    auto const left =
        std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

/// Waits until `fd` is readable. False when the deadline passed first.
Result<bool> wait_readable(int fd, const std::optional<Clock::time_point>& deadline) {
    for (;;) {
        pollfd pfd{fd, POLLIN, 0};
        int const timeout = poll_timeout(deadline);
        int const ready = ::poll(&pfd, 1, timeout);
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return fail(errno_text(errno));
        if (ready == 0 && timeout == 0)
            return false;
    }
}

/// Reads `fd` to its end into `out`. False when the deadline passed first.
Result<bool> read_all(int fd, std::string& out, const std::optional<Clock::time_point>& deadline) {
    char buf[16384];
    for (;;) {
        if (!TRY(wait_readable(fd, deadline)))
            return false;
        ssize_t const n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno_text(errno));
        }
        if (n == 0)
            return true;
        out.append(buf, static_cast<std::size_t>(n));
    }
}

int reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

/// Kills the child's process group: the program and whatever it started that is still in it
/// (a hook, a diff filter), so that nothing is left waiting where the program waited.
void kill_group(pid_t pid, int pidfd) {
    ::kill(-pid, SIGKILL);
    // A process in an uninterruptible wait (a stalled file system) only dies when the wait ends.
    // Rather than wait for that, it is reaped on a thread of its own whenever it does end.
    constexpr std::chrono::seconds kGrace{1};
    if (pidfd >= 0 && wait_readable(pidfd, Clock::now() + kGrace).value_or(false)) {
        reap(pid);
        return;
    }
    std::thread([pid] { reap(pid); }).detach();
}

} // namespace

Result<ProcessOutput> run_process(const std::string& program, const std::vector<std::string>& args,
                                  const std::filesystem::path& dir,
                                  std::optional<std::chrono::milliseconds> time_limit) {
    std::optional<Clock::time_point> deadline;
    if (time_limit)
        deadline = Clock::now() + *time_limit;

    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
        return fail(errno_text(errno));
    UniqueFd read_end(pipe_fds[0]);
    UniqueFd write_end(pipe_fds[1]);

    SpawnActions actions;
    if (!actions.ok())
        return fail(errno_text(ENOMEM));
    // The child gets no terminal input (it would wait for it) and its complaints are not ours to
    // show.
    int rc = ::posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
    if (rc == 0)
        rc = ::posix_spawn_file_actions_adddup2(actions.get(), write_end.get(), 1);
    if (rc == 0)
        rc = ::posix_spawn_file_actions_addopen(actions.get(), 2, "/dev/null", O_WRONLY, 0);
    if (rc == 0)
        rc = ::posix_spawn_file_actions_addchdir_np(actions.get(), dir.c_str());
    if (rc != 0)
        return fail(errno_text(rc));
    // A limited child leads a process group of its own, so that running out of time ends
    // everything it started along with it.
    SpawnAttributes attributes;
    if (!attributes.ok())
        return fail(errno_text(ENOMEM));
    if (deadline) {
        rc = ::posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETPGROUP);
        if (rc == 0)
            rc = ::posix_spawnattr_setpgroup(attributes.get(), 0);
        if (rc != 0)
            return fail(errno_text(rc));
    }

    std::vector<std::string> owned;
    owned.reserve(args.size() + 1);
    owned.push_back(program);
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(owned.size() + 1);
    for (auto& arg : owned)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    rc = ::posix_spawnp(&pid, program.c_str(), actions.get(), attributes.get(), argv.data(),
                        environ);
    if (rc != 0)
        return fail(errno_text(rc));
    write_end = UniqueFd();
    // Without a pidfd (a kernel before 5.3) the end of the output is all that is waited on with
    // the limit; the exit that follows it is waited for as before.
    // (Through syscall(): glibc 2.36 declares pidfd_open without C linkage for C++.)
    UniqueFd const pidfd(deadline ? static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)) : -1);

    ProcessOutput result;
    auto read = read_all(read_end.get(), result.out, deadline);
    read_end = UniqueFd();
    bool ended_in_time = read && *read;
    if (ended_in_time && pidfd)
        ended_in_time = wait_readable(pidfd.get(), deadline).value_or(false);
    if (deadline && !ended_in_time) {
        kill_group(pid, pidfd.get());
        if (!read)
            return fail(read.error());
        result.timed_out = true;
        return result;
    }
    int const status = reap(pid);
    if (!read)
        return fail(read.error());
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace quietpad::platform
