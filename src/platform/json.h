#pragma once

#include "platform/result.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace quietpad {

/// Settings and stored files: members sorted by key, as written to disk.
using Json = nlohmann::json;
/// Records sent to the page: members in the order they were inserted.
using OrderedJson = nlohmann::ordered_json;

/// Parses JSON text; the error is the reader's own message.
[[nodiscard]] Result<Json> parse_json(std::string_view text);

/// Pretty text with two-space indentation; ill-formed UTF-8 in strings becomes U+FFFD.
std::string pretty_json(const Json& value);

/// Compact text; ill-formed UTF-8 in strings becomes U+FFFD.
std::string compact_json(const OrderedJson& value);

} // namespace quietpad
