#pragma once

#include "platform/result.h"

#include <cstddef>
#include <string>
#include <vector>

namespace quietpad::log {

/// One secret found in the log: the file (relative to the data root), the line (from 1) and the
/// kind.
struct FoundSecret {
    std::string file;
    std::size_t line = 0;
    std::string kind;
};

/// What a pass over the log found and changed.
struct LogRedaction {
    std::vector<FoundSecret> found;
    std::size_t files_changed = 0;
};

/// Finds the secrets in every entry (the data root's markdown files) and board (tasks.json) with
/// the built-in detectors and the user's rules (also when redaction of new captures is off:
/// this is asked for by name). Unless `dry_run`, replaces them in place: each file is rewritten
/// through a temporary file and a rename (a board under its lock), so a kill at any moment
/// leaves every file whole, either as it was or cleaned. Files that cannot be read are skipped;
/// a board that does not parse is listed but not rewritten. Fails with the data root's error or
/// the first failed write.
[[nodiscard]] Result<LogRedaction> redact_log(bool dry_run);

} // namespace quietpad::log
