/*
 * Takes a snapshot of this process from Linux's /proc and formats it as one line; descriptors and
 * threads are counted as directory entries.
 */
#include "soak/resources.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace quietpad::soak {
namespace {

// The error_code overloads keep a failed listing from throwing; it ends the loop with the count
// reached so far.
std::size_t count_entries(const char* folder) {
    std::size_t n = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec))
        ++n;
    return n;
}

} // namespace

Resources sample_resources() {
    Resources r;
    std::ifstream statm("/proc/self/statm");
    // statm counts in pages: 2560 resident pages of 4096 bytes make 10 MiB.
    std::size_t size = 0, resident = 0;
    if (statm >> size >> resident)
        r.rss_bytes = resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // The listing's own descriptor is open while /proc/self/fd is read.
    r.fds = count_entries("/proc/self/fd") - 1;
    r.threads = count_entries("/proc/self/task");
    return r;
}

std::string describe(const Resources& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.1f MiB, %zu fds, %zu threads",
                  static_cast<double>(r.rss_bytes) / (1024.0 * 1024.0), r.fds, r.threads);
    return buf;
}

} // namespace quietpad::soak
