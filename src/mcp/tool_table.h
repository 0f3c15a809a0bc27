#pragma once

#include "log/search.h"
#include "platform/json.h"
#include "platform/result.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::mcp {

/// What a tool body answers: the text the agent reads, or the tool's own failure as text (sent
/// as a result with "isError": true, so the agent can correct itself).
using ToolOutput = Result<std::string>;

/// What a tool does to the log and the board; its annotations tell the agent.
enum class Effect {
    ReadOnly,   ///< changes nothing
    Adds,       ///< adds something new at every call, overwriting nothing
    Sets,       ///< sets a state: a repeat with the same arguments changes nothing more
    Overwrites, ///< replaces what is there; a repeat with the same arguments changes nothing more
};

/// What a tool may use of the server that runs it: the log's index, kept open between calls.
struct ToolContext {
    log::Searcher& searcher;
};

/// One tool the server offers.
struct Tool {
    std::string_view name;
    std::string_view title;
    std::string_view description; ///< written for the agent that chooses the tool
    OrderedJson input_schema;     ///< JSON Schema of the arguments, "type": "object"
    Effect effect = Effect::ReadOnly;
    /// Called with checked arguments.
    std::function<ToolOutput(const Json& arguments, ToolContext& context)> run;
};

/// A tool body that needs nothing of the server, as a `Tool::run`.
template <ToolOutput (*Body)(const Json&)>
ToolOutput without_context(const Json& arguments, ToolContext&) {
    return Body(arguments);
}

/// Every tool, in the order tools/list shows them.
const std::vector<Tool>& tool_table();

/// The tool of that name; none when there is no such tool.
const Tool* find_tool(std::string_view name);

/// The tools/list item of a tool: name, title, description, inputSchema and annotations.
OrderedJson describe_tool(const Tool& tool);

} // namespace quietpad::mcp
