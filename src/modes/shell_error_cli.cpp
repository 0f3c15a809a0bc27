#include "capture/shell_capture.h"
#include "modes/modes.h"
#include "platform/files.h"
#include "platform/utf8.h"

#include <unistd.h>

namespace quietpad::modes {

Result<void> capture_from_shell_error_cli(const std::string& command,
                                          const std::string& exit_status) {
    return capture::capture_from_shell_error(command, exit_status);
}

Result<void> capture_from_shell_error_stdin_cli(const std::string& exit_status) {
    // The command is read whole before anything else happens, so the hook's writer never waits
    // on a full pipe.
    std::string buffer;
    auto const command =
        TRY(platform::read_fd_into(platform::UniqueFd(::dup(STDIN_FILENO)), buffer));
    return capture::capture_from_shell_error(platform::to_valid_utf8(command), exit_status);
}

} // namespace quietpad::modes
