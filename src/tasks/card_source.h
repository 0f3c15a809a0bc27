#pragma once

#include <string_view>

namespace quietpad::tasks {

/// Who created or last moved a card.
enum class Source {
    Manual, ///< the window
    Cli,    ///< the task command line
    Ai,     ///< the model following a commit, or a coding agent through the MCP server
};

/// The name a board file holds: "manual", "cli" or "ai".
constexpr std::string_view source_name(Source source) {
    switch (source) {
    case Source::Manual:
        return "manual";
    case Source::Cli:
        return "cli";
    case Source::Ai:
        return "ai";
    }
    return "manual";
}

} // namespace quietpad::tasks
