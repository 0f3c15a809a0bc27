#pragma once

#include "support/process.h"

#include <string>
#include <vector>

namespace quietpad::testing {

/// Runs `argv` as the session leader of a new pseudo-terminal, the way a terminal emulator starts
/// a shell: standard input, output and error are the terminal, so an interactive shell turns job
/// control on. `options.input` is typed into the terminal a line at a time, each line once the
/// program has printed something since the last one (a prompt); the terminal is kept open until
/// the program ends or the deadline passes. `out` holds everything the terminal showed; `err` is
/// empty. Throws when the terminal cannot be made.
ProcessResult run_on_terminal(const std::vector<std::string>& argv,
                              const ProcessOptions& options = {});

} // namespace quietpad::testing
