#pragma once

#include "platform/result.h"

namespace quietpad::mcp {

/// Serves the Model Context Protocol over `in` and `out` (not owned): one JSON-RPC message a
/// line each way. Tool calls run on a few worker threads and are answered as they finish, in any
/// order; notifications/cancelled drops a call that waits and stops a running call's model
/// request, and the call is not answered. At the end of input the calls already read are finished
/// and answered. Fails with the system's text when reading the input or writing an answer fails.
[[nodiscard]] Result<void> serve(int in, int out);

} // namespace quietpad::mcp
