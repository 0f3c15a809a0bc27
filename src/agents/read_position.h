#pragma once

#include "platform/json.h"
#include "platform/result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::agents {

namespace fs = std::filesystem;

/// Where a project's reading of one agent's log stands, as kept in the settings file under
/// label + "File::" + project and label + "Cursor::" + project.
struct ReadPosition {
    std::string file;        ///< the log file read last, as text
    std::uint64_t cursor{0}; ///< its length in bytes when it was read
};

/// The stored position; an empty file text and cursor 0 when the keys are missing, and cursor 0
/// when the cursor is not an unsigned integer.
ReadPosition read_position(std::string_view label, std::string_view project);

/// Stores both keys in one change of the settings file; fails with the write's text.
[[nodiscard]] Result<void> store_position(std::string_view label, std::string_view project,
                                          const ReadPosition& position);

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

/// Turns one parsed log line into a prompt, or nothing when the line is not one.
using PromptReader = std::function<std::optional<std::string>(const Json& line)>;

/// Reads the lines of `file` that are new for the project under `label`: from the stored cursor
/// when the stored file is this one, else from the start. Only lines ended by a line feed are
/// read: a last line without one may still be being written, so the position stops before it and
/// a later call reads it once it is complete. Lines that are not JSON or that `prompt_of` rejects
/// are skipped. The position then moves past the last line read; an unchanged position is not
/// written again. An unreadable file gives no prompts and leaves the position alone; a failed
/// settings write is the error.
[[nodiscard]] Result<std::vector<std::string>> read_new_prompts(std::string_view label,
                                                                std::string_view project,
                                                                const fs::path& file,
                                                                const PromptReader& prompt_of);

} // namespace quietpad::agents
