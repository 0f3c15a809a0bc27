#pragma once

#include "platform/result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quietpad::platform {

/// What a finished child process left behind.
struct ProcessOutput {
    std::string out; ///< everything it wrote to standard output, as bytes
    int status = -1; ///< its exit status; -1 when a signal ended it
};

/// Starts `program` (looked up on the search path) with `args` in the folder `dir`, standard
/// input and standard error on /dev/null, and waits for it while reading its standard output.
/// Fails only when the process cannot be started (program not found, `dir` missing) or its
/// output cannot be read, with the system's error text; a non-zero exit status is no failure.
[[nodiscard]] Result<ProcessOutput> run_process(const std::string& program,
                                                const std::vector<std::string>& args,
                                                const std::filesystem::path& dir);

} // namespace quietpad::platform
