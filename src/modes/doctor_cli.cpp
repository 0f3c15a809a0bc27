/*
 * Prints each setup check as one line on standard output, and any failed check, not a mere
 * warning, makes the exit status 1.
 */
#include "modes/doctor.h"
#include "modes/modes.h"

#include <cstdio>

namespace quietpad::modes {

int doctor_cli() {
    bool any_failed = false;
    for (auto const& line : doctor_checks()) {
        std::string const text = doctor_line_text(line) + "\n";
        std::fwrite(text.data(), 1, text.size(), stdout);
        any_failed = any_failed || line.health == Health::fail;
    }
    std::fflush(stdout);
    return any_failed ? 1 : 0;
}

} // namespace quietpad::modes
