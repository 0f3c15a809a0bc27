#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quietpad::platform {

/// Decodes standard base64 (the alphabet with "+" and "/") strictly: the length is a multiple of
/// four, "=" appears only as the one or two fill characters at the very end, the bits left over
/// in the last group are zero, and nothing else (no white space, no line breaks, no URL-safe
/// letters) is accepted. Nothing when any of that fails. An empty text decodes to no bytes.
std::optional<std::string> decode_base64(std::string_view text);

} // namespace quietpad::platform
