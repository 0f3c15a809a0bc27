/*
 * Opens a non-blocking inotify descriptor, adds and removes folder watches on it, and reads its
 * queued bytes. The other functions take the descriptor as a plain number, so the UniqueFd from
 * open_inotify must outlive their use of it.
 */
#include "platform/inotify.h"

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace quietpad::platform {

namespace {

// IN_ONLYDIR makes the kernel refuse anything but a folder with ENOTDIR, and IN_EXCL_UNLINK stops
// events for entries that are already unlinked but still held open.
constexpr std::uint32_t kFolderEvents = IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO |
                                        IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR |
                                        IN_EXCL_UNLINK;

} // namespace

Result<platform::UniqueFd> open_inotify() {
    int const fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return fail(platform::errno_text(errno));
    return platform::UniqueFd(fd);
}

std::expected<int, SystemError> add_folder_watch(int inotify_fd,
                                                 const std::filesystem::path& folder, Links links) {
    std::uint32_t const mask = kFolderEvents | (links == Links::DontFollow ? IN_DONT_FOLLOW : 0u);
    int const wd = ::inotify_add_watch(inotify_fd, folder.c_str(), mask);
    if (wd < 0)
        return std::unexpected(SystemError{errno});
    return wd;
}

void remove_watch(int inotify_fd, int wd) {
    // EINVAL here only means the kernel dropped the watch first (its folder went away); the
    // IN_IGNORED that follows is harmless either way.
    (void)::inotify_rm_watch(inotify_fd, wd);
}

std::expected<std::size_t, SystemError> read_some(int fd, char* buffer, std::size_t size) {
    for (;;) {
        ssize_t const n = ::read(fd, buffer, size);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno == EINTR)
            continue;
        // An empty queue is no error. End of file answers 0 as well, so a caller cannot tell the
        // two apart.
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        return std::unexpected(SystemError{errno});
    }
}

} // namespace quietpad::platform
