#pragma once

#include "platform/result.h"

namespace quietpad::mcp {

/// Serves the Model Context Protocol over `in` and `out` (not owned): one JSON-RPC message a
/// line each way, requests answered one after the other, until the input ends. Fails with the
/// system's text when reading the input or writing an answer fails.
[[nodiscard]] Result<void> serve(int in, int out);

/// "--qtpd-mcp": serves on standard input and output. Standard output carries nothing but
/// protocol messages: anything else the process might print goes to standard error.
[[nodiscard]] Result<void> run_server_cli();

} // namespace quietpad::mcp
