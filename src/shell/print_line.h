#pragma once

#include <string>

namespace quietpad::shell {

/// Writes `line` and a newline to standard error at once, flushed: the window's messages to
/// whoever started it.
void print_line(const std::string& line);

} // namespace quietpad::shell
