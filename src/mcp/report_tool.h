#pragma once

#include "mcp/tool_table.h"

namespace quietpad::mcp {

/// "report" {range, projects?, format?}: what was done in the range across the projects (all
/// when left out), with the active time, as the terminal's `--qtpd-report` gives it. Fails with
/// the range's, a project's or the format's error.
ToolOutput report_tool(const Json& arguments);

/// Its entry in the tool table.
Tool report_tool_entry();

} // namespace quietpad::mcp
