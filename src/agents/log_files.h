#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::agents {

namespace fs = std::filesystem;

/// The most log files one walk collects.
inline constexpr std::size_t kMaxLogFiles = 500;

/// Walks `folder` recursively and appends every file whose extension is exactly "jsonl".
/// Sub-folders are entered (links to folders are not followed), unreadable folders skipped
/// silently; the walk stops as soon as `files` holds `kMaxLogFiles` paths. A missing folder adds
/// nothing.
void collect_jsonl_files(const fs::path& folder, std::vector<fs::path>& files);

/// The file modified last. A file whose time cannot be read ranks below every file that has one;
/// among equal times the later one in the list wins. Nothing for an empty list.
std::optional<fs::path> newest_file(const std::vector<fs::path>& files);

/// The text split at line feeds, one carriage return before each feed dropped; a last line
/// without a feed counts, an empty rest after the last feed does not.
std::vector<std::string_view> split_lines(std::string_view text);

} // namespace quietpad::agents
