#include "platform/wakeup.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace quietpad::platform {

Result<platform::UniqueFd> open_wakeup() {
    int const fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0)
        return fail(platform::errno_text(errno));
    return platform::UniqueFd(fd);
}

void signal_wakeup(int wakeup_fd) {
    std::uint64_t const one = 1;
    // The counter is never read back, so a write can only fail by overflowing it, and then the
    // descriptor is readable already.
    ssize_t n;
    do {
        n = ::write(wakeup_fd, &one, sizeof one);
    } while (n < 0 && errno == EINTR);
}

Result<Readable> wait_readable(int events_fd, int wakeup_fd) {
    pollfd fds[2] = {{events_fd, POLLIN, 0}, {wakeup_fd, POLLIN, 0}};
    for (;;) {
        int const n = ::poll(fds, 2, -1);
        if (n >= 0)
            break;
        if (errno != EINTR)
            return fail(platform::errno_text(errno));
    }
    return Readable{.events = (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0,
                    .wakeup = (fds[1].revents & (POLLIN | POLLERR | POLLHUP)) != 0};
}

} // namespace quietpad::platform
