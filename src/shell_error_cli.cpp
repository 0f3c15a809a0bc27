#include "modes.h"

namespace quietpad {

Result<void> capture_from_shell_error_cli(const std::string&, const std::string&) {
    return fail("not available yet");
}

} // namespace quietpad
