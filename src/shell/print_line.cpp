#include "shell/print_line.h"

#include <cstdio>

namespace quietpad::shell {

void print_line(const std::string& line) {
    // One write, so that lines of other threads never land inside this one.
    std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace quietpad::shell
