#pragma once

namespace quietpad::shell {

/// Hands memory the process no longer uses back to the system, for a window hidden without its
/// page: the allocator's free memory (malloc_trim) and the resident pages of read-only file
/// mappings (program and library code and constants, madvise MADV_PAGEOUT), which the kernel
/// reads in again from the files when they are used. Best effort: a kernel without
/// MADV_PAGEOUT keeps those pages. Answers the number of mappings handed back.
int release_unused_memory();

} // namespace quietpad::shell
