#pragma once

#include "platform/result.h"

#include <string>
#include <string_view>

namespace quietpad::platform {

/// Full Unicode lower-case mapping of UTF-8 text by ICU in the root locale; ill-formed sequences
/// come out as U+FFFD. ICU is loaded on the first call. Fails with "Unicode case mapping is
/// unavailable: " and the loader's reason when the ICU library or its functions cannot be loaded.
[[nodiscard]] Result<std::string> unicode_to_lower(std::string_view text);

} // namespace quietpad::platform
