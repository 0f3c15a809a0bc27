#pragma once

#include "storage/records.h"

#include <optional>
#include <string>
#include <string_view>

namespace quietpad::storage {

/// A value as the entry header holds it: plain text on one line (`clean_header_value`).
std::string header_value(std::string_view value);

/// The text of an entry file: the "---" header with id, timestamp, tag, title and the optional
/// screenshot file name (each made a header value), an empty line, the summary made plain
/// (`clean_body`) and one final line feed.
std::string format_entry(std::string_view id, std::string_view timestamp, std::string_view tag,
                         std::string_view title, std::optional<std::string_view> screenshot_name,
                         std::string_view summary);

/// Reads an entry file's text leniently: header keys from the first "---" block, the body after
/// it as written (its own "---" lines included) with surrounding white space trimmed, the file
/// name as the id when the header has none. A sync engine's conflict copy (see
/// `conflict_name`) gets the header's id followed by the engine's addition to the file name, so
/// that it never shares an id with the entry it was copied from. Never fails.
SessionEntry parse_entry(std::string_view text, const fs::path& path);

} // namespace quietpad::storage
