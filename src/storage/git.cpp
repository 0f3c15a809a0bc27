/*
 * Runs git as a child process and hands back its standard output as trimmed, valid UTF-8, with
 * helpers that cap a diff's size and tell an empty one from a present one. run_git sets up a pipe
 * and the spawn actions, starts git, reads the pipe to its end and then reaps the child. Its error
 * covers the pipe, the start and the read; git's own exit status is not part of the result.
 */
#include "storage/git.h"

#include "platform/files.h"
#include "platform/text.h"
#include "platform/utf8.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quietpad::storage {

namespace {

/// Owns a posix_spawn_file_actions_t for the length of one start.
class SpawnActions {
public:
    SpawnActions() { m_ok = ::posix_spawn_file_actions_init(&m_actions) == 0; }
    ~SpawnActions() {
        if (m_ok)
            ::posix_spawn_file_actions_destroy(&m_actions);
    }
    // A copy would destroy the same actions twice.
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    bool ok() const { return m_ok; }
    posix_spawn_file_actions_t* get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions{};
    bool m_ok = false;
};

Result<std::string> read_all(int fd) {
    std::string out;
    char buf[16384];
    for (;;) {
        ssize_t const n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(platform::errno_text(errno));
        }
        if (n == 0)
            return out;
        out.append(buf, static_cast<std::size_t>(n));
    }
}

} // namespace

Result<std::string> run_git(const fs::path& dir, const std::vector<std::string>& args) {
    int pipe_fds[2];
    // Close-on-exec keeps both pipe ends out of the started program; the duplicate made as
    // descriptor 1 does not inherit that flag and stays open.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
        return fail(platform::errno_text(errno));
    platform::UniqueFd read_end(pipe_fds[0]);
    platform::UniqueFd write_end(pipe_fds[1]);

    SpawnActions actions;
    if (!actions.ok())
        return fail(platform::errno_text(ENOMEM));
    // git gets no terminal input (it would wait for it) and its complaints are not ours to show.
    int rc = ::posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
    // These calls return the error number instead of setting errno, so rc carries the first
    // failure past the remaining steps.
    if (rc == 0)
        rc = ::posix_spawn_file_actions_adddup2(actions.get(), write_end.get(), 1);
    if (rc == 0)
        rc = ::posix_spawn_file_actions_addopen(actions.get(), 2, "/dev/null", O_WRONLY, 0);
    if (rc == 0)
        rc = ::posix_spawn_file_actions_addchdir_np(actions.get(), dir.c_str());
    if (rc != 0)
        return fail(platform::errno_text(rc));

    std::vector<char*> argv;
    std::string program = "git";
    argv.push_back(program.data());
    // argv needs writable char pointers, so the arguments are copied; the copies must stay alive
    // and unmoved until the spawn call returns.
    std::vector<std::string> owned(args);
    for (auto& arg : owned)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    rc = ::posix_spawnp(&pid, "git", actions.get(), nullptr, argv.data(), environ);
    if (rc != 0)
        return fail(platform::errno_text(rc));
    // The parent's write end must close before reading: while it is open, read never reports the
    // end of the pipe, even after git exits.
    write_end = platform::UniqueFd();

    // Reading comes before waiting, since git would block on a full pipe while this process waited
    // for it to exit.
    auto output = read_all(read_end.get());
    read_end = platform::UniqueFd();
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A read error is reported only after the wait, so that the child is reaped on this path too.
    if (!output)
        return fail(output.error());
    std::string const text = platform::to_valid_utf8(*output);
    return std::string(platform::trim(text));
}

std::string cap_diff(std::string diff) {
    if (diff.size() <= kDiffLimit)
        return diff;
    // The cut moves back to a code point boundary, so no character is split. The suffix comes on
    // top, so the result can be longer than kDiffLimit.
    diff.resize(platform::utf8_floor(diff, kDiffLimit));
    diff += kDiffTruncatedSuffix;
    return diff;
}

std::string working_tree_diff(const fs::path& repo) {
    auto diff = run_git(repo, {"diff", "HEAD"});
    if (!diff)
        return {};
    return cap_diff(std::move(*diff));
}

std::optional<std::string_view> present_diff(std::string_view diff) {
    if (platform::trim(diff).empty())
        return std::nullopt;
    return diff;
}

} // namespace quietpad::storage
