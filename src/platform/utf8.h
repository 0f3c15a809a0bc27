#pragma once

#include <string>
#include <string_view>

namespace quietpad::platform {

/// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

/// The bytes with every ill-formed sequence replaced by U+FFFD; valid input comes back unchanged.
std::string to_valid_utf8(std::string_view bytes);

/// The length of the longest prefix of at most `limit` bytes that does not split a character.
/// Assumes valid UTF-8; stops at a lead byte boundary.
std::size_t utf8_floor(std::string_view text, std::size_t limit);

} // namespace quietpad::platform
