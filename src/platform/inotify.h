#pragma once

#include "platform/files.h"
#include "platform/result.h"

#include <cstddef>
#include <expected>
#include <filesystem>

namespace quietpad::platform {

/// The errno value of a failed inotify call, kept as a number so callers can tell "out of
/// watches" (ENOSPC) from the rest.
struct SystemError {
    int code = 0;
};

/// Whether a watched path that is a symbolic link is followed to its folder.
enum class Links { Follow, DontFollow };

/// A new inotify instance, non-blocking and closed on exec, or the system's error text.
[[nodiscard]] Result<platform::UniqueFd> open_inotify();

/// Watches one folder for entries created, written, moved and deleted, and for the folder's own
/// deletion or move. Answers the watch descriptor (the same one again for a folder already
/// watched), or the errno: ENOTDIR for something that is not a folder, ENOSPC when the user's
/// watches are used up.
[[nodiscard]] std::expected<int, SystemError>
add_folder_watch(int inotify_fd, const std::filesystem::path& folder, Links links);

/// Removes a watch; a watch the kernel has already dropped is silently fine.
void remove_watch(int inotify_fd, int wd);

/// Reads what is queued on a non-blocking descriptor into the buffer. Answers the byte count,
/// 0 when nothing is queued, or the errno.
[[nodiscard]] std::expected<std::size_t, SystemError> read_some(int fd, char* buffer,
                                                                std::size_t size);

} // namespace quietpad::platform
