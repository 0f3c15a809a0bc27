#pragma once

#include "platform/json.h"
#include "platform/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quietpad::mcp {

/// Checks tool arguments against the subset of JSON Schema the tool table uses: an object whose
/// members are listed in "properties" (no others: "additionalProperties" is false everywhere),
/// every "required" member present, each member of its "type" ("string" or "integer"), within
/// "enum", "minLength", "minimum" and "maximum". The error names the member and what is wrong,
/// for example "Missing required argument \"query\"".
[[nodiscard]] Result<void> check_arguments(const OrderedJson& schema, const Json& arguments);

/// The string member `name`; none when absent. Only for checked arguments.
std::optional<std::string> text_argument(const Json& arguments, std::string_view name);

/// The integer member `name`, else `fallback`. Only for checked arguments.
std::int64_t integer_argument(const Json& arguments, std::string_view name, std::int64_t fallback);

} // namespace quietpad::mcp
