#pragma once

#include <string>
#include <string_view>

namespace quietpad::storage {

// Captured text comes from terminals, browsers, agents and the model: it can carry escape
// sequences and other control characters that a terminal (`cat`, an agent reading the log) or a
// viewer would act on. These functions make it plain text before it is stored.

/// A header value (tag, title and the like) as one line of plain text: ill-formed UTF-8
/// replaced, escape sequences (CSI, OSC, DCS and the other strings, two-byte escapes, in their
/// 7-bit and 8-bit forms) dropped whole, every line break and tab made a space, and every other
/// control character (C0, DEL, C1) dropped.
std::string clean_header_value(std::string_view value);

/// A summary or body as plain markdown: ill-formed UTF-8 replaced, escape sequences dropped
/// whole, CRLF and a lone CR made a line feed, tab and line feed kept, and every other control
/// character dropped.
std::string clean_body(std::string_view body);

} // namespace quietpad::storage
