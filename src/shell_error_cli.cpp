/*
 * Passes both strings unchanged to the storage module's capture and returns its result as it is.
 */
#include "modes.h"
#include "storage/shell_capture.h"

namespace quietpad {

Result<void> capture_from_shell_error_cli(const std::string& command,
                                          const std::string& exit_status) {
    return storage::capture_from_shell_error(command, exit_status);
}

} // namespace quietpad
