#pragma once

#include "platform/result.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quietpad::platform {

/// What a finished child process left behind.
struct ProcessOutput {
    std::string out;        ///< what it wrote to standard output, as bytes
    int status = -1;        ///< its exit status; -1 when a signal ended it
    bool timed_out = false; ///< it was still running at its time limit and was killed
};

/// Starts `program` (looked up on the search path) with `args` in the folder `dir`, standard
/// input and standard error on /dev/null, and waits for it while reading its standard output.
/// With a `time_limit` the program runs in a process group of its own; when it has not ended
/// (and closed its output) within the limit, the whole group is killed and the answer is marked
/// `timed_out`, with what it had written so far. Fails only when the process cannot be started
/// (program not found, `dir` missing) or its output cannot be read, with the system's error
/// text; a non-zero exit status is no failure.
[[nodiscard]] Result<ProcessOutput>
run_process(const std::string& program, const std::vector<std::string>& args,
            const std::filesystem::path& dir,
            std::optional<std::chrono::milliseconds> time_limit = std::nullopt);

} // namespace quietpad::platform
