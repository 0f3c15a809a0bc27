#pragma once

#include <string>
#include <string_view>

namespace quietpad::platform {

/// The text without leading and trailing Unicode white space (ASCII and the other White_Space
/// code points such as U+00A0, U+2028 and U+3000). Assumes UTF-8.
std::string_view trim(std::string_view text);

/// Full Unicode lower-case mapping of UTF-8 text; ASCII takes a fast path.
std::string to_lower(std::string_view text);

} // namespace quietpad::platform
