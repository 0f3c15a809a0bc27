#pragma once

#include <string_view>

namespace quietpad::platform {

/// Writes `line` and a newline to standard error in one write, flushed, so that lines of other
/// threads never land inside it: a program's messages to whoever started it.
void print_line(std::string_view line);

} // namespace quietpad::platform
