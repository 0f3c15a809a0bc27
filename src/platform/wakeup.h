#pragma once

#include "platform/files.h"
#include "platform/result.h"

namespace quietpad::platform {

/// An eventfd that one thread signals to wake another out of `wait_readable`, or the system's
/// error text.
[[nodiscard]] Result<platform::UniqueFd> open_wakeup();

/// Makes the wake-up descriptor readable; it stays readable from then on. Cannot fail in a way
/// the caller could act on.
void signal_wakeup(int wakeup_fd);

/// Which of the two descriptors given to `wait_readable` has something to read.
struct Readable {
    bool events = false;
    bool wakeup = false;
};

/// Blocks until the events descriptor or the wake-up descriptor is readable (retrying on
/// signals), or answers the system's error text.
[[nodiscard]] Result<Readable> wait_readable(int events_fd, int wakeup_fd);

} // namespace quietpad::platform
