#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::agents {

namespace fs = std::filesystem;

/// The name Claude Code (and Qwen Code) give a folder's session folder: its full path with every
/// UTF-16 code unit that is not an ASCII letter or digit replaced by "-", as JavaScript's
/// replace(/[^a-zA-Z0-9]/g, "-") does: "é" gives one "-", a character outside the Basic
/// Multilingual Plane (most emoji) two.
std::string folder_slug(const fs::path& folder);

/// Size and modification time (nanoseconds) of a file or folder; nothing when it cannot be read.
struct Stamp {
    std::int64_t size = 0;
    std::int64_t mtime = 0;
};
std::optional<Stamp> stamp_of(const fs::path& path);

/// The names in a folder, "." and ".." left out; empty when it cannot be listed.
std::vector<std::string> folder_names(const fs::path& folder);

/// The text split at line feeds, one carriage return before each feed dropped; a last line
/// without a feed counts, an empty rest after the last feed does not.
std::vector<std::string_view> split_lines(std::string_view text);

/// The bytes of a log past a read position, and where the log now ends.
struct LogTail {
    std::string text;
    std::uint64_t end{0};
};

/// The part of `file` after byte `start`, read up to its current end. A start past the end (the
/// file was shortened or replaced) reads from the beginning. A start inside a multi-byte
/// character (the file was rewritten with other content) resumes after the next line feed, so
/// the line it falls in is skipped rather than misread. Nothing when the file cannot be read.
std::optional<LogTail> read_log_tail(const fs::path& file, std::uint64_t start);

/// The first line of a file (up to 1 MiB, one carriage return dropped); nothing when unreadable.
std::optional<std::string> first_line(const fs::path& file);

/// Wall-clock time now, in nanoseconds since the epoch.
std::int64_t now_ns();

} // namespace quietpad::agents
