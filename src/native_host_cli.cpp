#include "modes.h"

namespace quietpad {

Result<void> run_native_host_cli() {
    return fail("not available yet");
}

} // namespace quietpad
