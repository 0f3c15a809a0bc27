#pragma once

#include "ai/call_options.h"
#include "platform/result.h"

#include <string>
#include <string_view>

namespace quietpad::capture {

/// "shell command failed (exit <status>): <command>", both texts exactly as received.
std::string shell_error_note(std::string_view command, std::string_view exit_status);

/// Logs a failed shell command: the watched folder holding the current directory (else the first
/// watched folder) names the project, its uncommitted diff is the context, and the note is
/// drafted into an entry of today's session. Blocking: waits for the model. Fails with
/// "No watched folder configured", or the error of the project name, the session or the entry
/// write; a missing diff and an unreachable model only degrade the entry.
[[nodiscard]] Result<void> capture_from_shell_error(std::string_view command,
                                                    std::string_view exit_status,
                                                    const ai::CallOptions& options = {});

} // namespace quietpad::capture
