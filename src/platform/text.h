#pragma once

#include "platform/result.h"

#include <string>
#include <string_view>

namespace quietpad::platform {

/// The text without leading and trailing Unicode white space (ASCII and the other White_Space
/// code points such as U+00A0, U+2028 and U+3000). Assumes UTF-8.
std::string_view trim(std::string_view text);

/// Full Unicode lower-case mapping of UTF-8 text (ICU, root locale). ASCII text takes a fast path
/// that never loads ICU; other text fails, with "Unicode case mapping is unavailable: " and the
/// reason, only when the ICU library cannot be loaded.
[[nodiscard]] Result<std::string> to_lower(std::string_view text);

/// True when every byte of the text is ASCII (below 0x80).
bool is_ascii(std::string_view text);

/// The text with 'A'..'Z' made 'a'..'z' and every other byte kept, written over `out`.
void ascii_lower_into(std::string_view text, std::string& out);

/// True when to_lower maps no non-ASCII character of the UTF-8 text to an ASCII byte; only U+0130
/// (to "i" and a combining dot) and U+212A KELVIN SIGN (to "k") do. When true, an ASCII string
/// occurs in to_lower(text) exactly when it occurs in the text lower-cased by ascii_lower_into,
/// so an ASCII query can be matched without ICU.
bool ascii_lowering_is_exact(std::string_view text);

} // namespace quietpad::platform
