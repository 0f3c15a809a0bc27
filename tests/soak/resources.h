#pragma once

#include <cstddef>
#include <string>

namespace quietpad::soak {

/// What the process holds at one moment, read from /proc/self.
struct Resources {
    std::size_t rss_bytes = 0; ///< resident set (statm)
    std::size_t fds = 0;       ///< open file descriptors
    std::size_t threads = 0;   ///< threads of the process
};

Resources sample_resources();

/// "<rss> MiB, <fds> fds, <threads> threads".
std::string describe(const Resources& r);

} // namespace quietpad::soak
