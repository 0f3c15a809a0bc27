#pragma once

#include "platform/result.h"

#include <cstdint>
#include <dirent.h>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quietpad::platform {

namespace fs = std::filesystem;

/// What the system knows of a file without reading it: its inode, its times of last change of
/// content (modification) and of the inode (change), in nanoseconds since the epoch, its size and
/// whether it is a folder.
struct FileStatus {
    std::uint64_t inode = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
    std::int64_t size = 0;
    bool is_folder = false;
};

/// An open folder whose names are read one by one and whose files are opened relative to it, so
/// that reading many files in one folder builds no paths and walks no path in the kernel.
class Folder {
public:
    /// Opens the folder; the system's error text when it cannot be opened.
    [[nodiscard]] static Result<Folder> open(const fs::path& path);

    Folder(Folder&& other) noexcept : m_dir(std::exchange(other.m_dir, nullptr)) {}
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();

    /// The next name in the folder ("." and ".." left out), valid until the next call; null at
    /// the end or when reading the folder fails.
    const char* next_name();

    /// The status of `name` (a name or a relative path) below this folder, symbolic links
    /// followed; none when it cannot be read (no such file, no permission). Safe to call from
    /// several threads at once.
    std::optional<FileStatus> status(const char* name) const;

    /// Opens the folder `name` (a name or a relative path) below this folder; the system's error
    /// text when it cannot be opened. Safe to call from several threads at once.
    [[nodiscard]] Result<Folder> open_folder(const char* name) const;

    /// The whole file `name` in this folder, read into `buffer` as platform::read_fd_into does;
    /// the system's error text on failure.
    [[nodiscard]] Result<std::string_view> read_file_into(const char* name, std::string& buffer);

private:
    explicit Folder(DIR* dir) : m_dir(dir) {}
    DIR* m_dir = nullptr;
};

} // namespace quietpad::platform
