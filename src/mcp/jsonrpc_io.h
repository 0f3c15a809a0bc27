#pragma once

#include "platform/result.h"

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace quietpad::mcp {

/// The longest message line accepted, newline excluded: 4 MiB.
inline constexpr std::size_t kMaxLineBytes = 4u * 1024u * 1024u;

/// One line of input: its text without the newline (and without a carriage return before it),
/// or, when it was longer than the limit, only that fact.
struct InputLine {
    std::string text;
    bool oversize = false; ///< the line passed the limit; `text` is empty and its bytes are gone
};

/// Reads newline-separated messages from a file descriptor in chunks. A line longer than the
/// limit is never held whole: its bytes are dropped as they arrive, up to the next newline.
class LineReader {
public:
    /// Reads from `fd` (not owned), refusing lines longer than `max_line` bytes.
    explicit LineReader(int fd, std::size_t max_line = kMaxLineBytes);

    /// The next line; none at the end of input (a last line without a newline still counts).
    /// Fails with the system's text when reading fails.
    [[nodiscard]] Result<std::optional<InputLine>> next();

private:
    /// Appends up to one chunk to the buffer; false at the end of input.
    [[nodiscard]] Result<bool> fill();

    int m_fd;
    std::size_t m_max;
    std::string m_buffer;
    std::size_t m_scanned = 0; ///< bytes of the buffer known to hold no newline
    bool m_ended = false;
};

/// Writes one message and its newline to `fd` in one go, retrying short writes; fails with the
/// system's text (for example when the reader has gone).
[[nodiscard]] Result<void> write_line(int fd, std::string_view message);

/// Writes messages to one descriptor from any thread, each as one whole line: two lines never
/// mix. After a write fails nothing more is written.
class LineWriter {
public:
    /// Writes to `fd` (not owned).
    explicit LineWriter(int fd) : m_fd(fd) {}

    /// Writes the message and its newline; false when this or an earlier write failed.
    bool write(std::string_view message);

    /// The system's text of the first failed write; none while every write succeeded.
    std::optional<std::string> failure() const;

private:
    int m_fd;
    mutable std::mutex m_mutex;
    std::optional<std::string> m_failure;
};

} // namespace quietpad::mcp
