#pragma once

#include "mcp/tool_table.h"

namespace quietpad::mcp {

/// "list_tasks" {project?}: the board's cards by column. Fails with the project's or the
/// board's error.
ToolOutput list_tasks_tool(const Json& arguments);

/// "create_task" {title, description?, tag?, project?}: a new card in "todo"; answers it. Fails
/// with the project's error, a blank title, or the board's error.
ToolOutput create_task_tool(const Json& arguments);

/// "move_task" {id, column, project?}: moves the card. Fails with the project's error or
/// "No task with id …".
ToolOutput move_task_tool(const Json& arguments);

/// "update_task" {id, title?, description?, tag?, project?}: changes the given members of the
/// card, keeping the others. Fails with the project's error or "No task with id …".
ToolOutput update_task_tool(const Json& arguments);

} // namespace quietpad::mcp
