/*
 * Placeholder command entry point that ignores its arguments and fails.
 */
#include "modes.h"

namespace quietpad {

Result<void> task_cli(const std::vector<std::string>&) { return fail("not available yet"); }

} // namespace quietpad
