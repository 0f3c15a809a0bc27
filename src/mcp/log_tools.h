#pragma once

#include "mcp/tool_table.h"

namespace quietpad::mcp {

/// "list_projects": the watched projects, one a line with its folder, and the one used when a
/// call names none. Never fails.
ToolOutput list_projects_tool();

/// "search_log" {query, project?, limit?}: the hits as markdown, newest first, at most `limit`
/// (20 when left out). Fails with the project's error or "The query is blank".
ToolOutput search_log_tool(const Json& arguments, ToolContext& context);

/// "read_log" {project?, date?, session?}: the day's entries (or one session's) as markdown, in
/// the order they were written (oldest first).
/// Fails with the project's error, an invalid date or session id, or a session the day does not
/// have.
ToolOutput read_log_tool(const Json& arguments);

/// "add_note" {note, project?}: a manual capture with the note as its hint; answers the entry
/// written. Fails with the project's error or the capture's.
ToolOutput add_note_tool(const Json& arguments);

} // namespace quietpad::mcp
