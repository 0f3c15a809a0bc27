#include "capture/shell_capture.h"
#include "modes/modes.h"

namespace quietpad::modes {

Result<void> capture_from_shell_error_cli(const std::string& command,
                                          const std::string& exit_status) {
    return capture::capture_from_shell_error(command, exit_status);
}

} // namespace quietpad::modes
