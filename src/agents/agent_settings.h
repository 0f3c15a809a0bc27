#pragma once

#include "agents/agent.h"
#include "platform/json.h"
#include "platform/result.h"

#include <optional>
#include <string>
#include <vector>

namespace quietpad::agents {

/// The agents whose prompts are logged: "agentCaptureSource" as a list of agent ids. A missing
/// setting (or one of another type) means every agent whose data folder exists; an older single
/// text is a list of that one ("none": of none). Unknown ids are kept and read nothing.
std::vector<std::string> enabled_agents();
/// The same, from a settings object already read.
std::vector<std::string> enabled_agents(const Json& settings);

/// Switches one agent on or off, storing the whole list from then on.
[[nodiscard]] Result<void> set_agent_enabled(const std::string& id, bool enabled);

/// Whether the agent's data folder exists in this home.
bool agent_found(const Agent& agent);

/// One line of the agents list the settings and the onboarding show.
struct AgentListing {
    std::string id;
    std::string name;
    bool found = false;
    bool enabled = false;
    std::optional<std::int64_t> last_prompt; ///< ms since the epoch
};
std::vector<AgentListing> list_agents();
/// The same with the settings object `settings`, read already.
std::vector<AgentListing> list_agents(const Json& settings);

/// Agents that wrote a session log this version could not place, named with the version the
/// logs give: "Codex 0.181.0 writes sessions this version does not read".
std::vector<std::string> unread_agent_logs();

} // namespace quietpad::agents
