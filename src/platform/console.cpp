/*
 * Joins text and newline first, so one fwrite carries the whole line to stderr.
 */
#include "platform/console.h"

#include <cstdio>
#include <string>

namespace quietpad::platform {

void print_line(std::string_view line) {
    std::string text(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace quietpad::platform
