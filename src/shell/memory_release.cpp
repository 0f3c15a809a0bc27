#include "shell/memory_release.h"

#include <cstdint>
#include <cstdio>
#include <malloc.h>
#include <sys/mman.h>

#ifndef MADV_PAGEOUT
#define MADV_PAGEOUT 21
#endif

namespace quietpad::shell {

int release_unused_memory() {
    malloc_trim(0);
    std::FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps)
        return 0;
    int released = 0;
    char line[4096];
    while (std::fgets(line, sizeof line, maps)) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char perms[5] = {};
        unsigned long long offset = 0;
        unsigned long inode = 0;
        int path_at = 0;
        if (std::sscanf(line, "%lx-%lx %4s %llx %*s %lu %n", &start, &end, perms, &offset, &inode,
                        &path_at) < 5)
            continue;
        // Only file-backed pages that were never written: the kernel drops them and reads them
        // in again from the file. Written (copied) pages and anonymous memory stay.
        if (inode == 0 || perms[1] == 'w' || line[path_at] != '/')
            continue;
        // The address comes as a number from /proc/self/maps; madvise takes it as a pointer.
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        if (madvise(reinterpret_cast<void*>(start), end - start, MADV_PAGEOUT) == 0)
            ++released;
    }
    std::fclose(maps);
    return released;
}

} // namespace quietpad::shell
