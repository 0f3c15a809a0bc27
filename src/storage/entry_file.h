#pragma once

#include "storage/records.h"

#include <optional>
#include <string>
#include <string_view>

namespace quietpad::storage {

/// A value as the entry header holds it: every line break ("\n", "\r") made a space.
std::string header_value(std::string_view value);

/// The text of an entry file: the "---" header with id, timestamp, tag, title and the optional
/// screenshot file name, an empty line, the summary and one final line feed.
std::string format_entry(std::string_view id, std::string_view timestamp, std::string_view tag,
                         std::string_view title, std::optional<std::string_view> screenshot_name,
                         std::string_view summary);

/// Reads an entry file's text leniently: header keys from the first "---" block, the body after
/// it with "---" lines dropped and surrounding white space trimmed, the file name as the id when
/// the header has none. Never fails.
SessionEntry parse_entry(std::string_view text, const fs::path& path);

} // namespace quietpad::storage
