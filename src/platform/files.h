#pragma once

#include "platform/result.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quietpad::platform {

namespace fs = std::filesystem;

/// How old a writer's leftover temporary file must be before another writer removes it.
inline constexpr std::chrono::hours kStaleTempAge{24};

/// The text of an errno value, as the system words it.
std::string errno_text(int err);

/// Move-only owner of a file descriptor; -1 when empty.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

/// The whole file as bytes, or the system's error text.
[[nodiscard]] Result<std::string> read_file(const fs::path& path);

/// The whole file as bytes when `path` names a regular file (symbolic links followed); nothing
/// when no file has that name or it names something else (a folder, a pipe, a device); the
/// system's error text otherwise. What is checked is the file that is read: it is opened once.
[[nodiscard]] Result<std::optional<std::string>> read_regular_file(const fs::path& path);

/// Everything left to read from the descriptor, read into `buffer` (scratch space, grown when too
/// small and never shrunk, so that one buffer serves many reads without copies); the view points
/// into it and is valid until the buffer's next use. The descriptor is closed at the end. Fails
/// with the system's error text.
[[nodiscard]] Result<std::string_view> read_fd_into(UniqueFd fd, std::string& buffer);

/// Writes the bytes as the whole file in place, creating or truncating it. A failed write leaves
/// what the system left.
[[nodiscard]] Result<void> write_file(const fs::path& path, std::string_view bytes,
                                      int mode = 0644);

/// Creates a new file holding the bytes. The file appears under its name whole or not at all: the
/// bytes go to a temporary file beside it, are flushed to disk and renamed to the name only if no
/// file has it; the folder is flushed after the rename. Temporary files that killed writers left
/// in the folder more than kStaleTempAge ago are removed first. Answers false, writing nothing,
/// when a file of that name exists already; other failures are the system's text.
[[nodiscard]] Result<bool> create_new_file(const fs::path& path, std::string_view bytes);

/// Replaces the file atomically: the bytes go to a temporary file in the same folder, are flushed
/// to disk and renamed over the target, so a reader sees the old content or the new, never a mix;
/// the folder is flushed after the rename. The target's permission bits are kept when it exists.
/// Temporary files that killed writers left in the folder more than kStaleTempAge ago are removed
/// first.
[[nodiscard]] Result<void> write_file_atomic(const fs::path& path, std::string_view bytes);

/// Holds an advisory exclusive lock (flock) on a file, created when missing, until destroyed.
class FileLock {
public:
    /// Waits for the lock on the file at `path`; fails with the system's error text.
    [[nodiscard]] static Result<FileLock> acquire(const fs::path& path);

    /// Waits for the lock on an existing folder itself; nothing is created.
    [[nodiscard]] static Result<FileLock> acquire_folder(const fs::path& path);

private:
    [[nodiscard]] static Result<FileLock> lock(UniqueFd fd);
    explicit FileLock(UniqueFd fd) : m_fd(std::move(fd)) {}
    UniqueFd m_fd;
};

} // namespace quietpad::platform
