/*
 * Holds the one list of agents that the rest of the program walks, in a fixed order that callers
 * such as list_agents pass on. Lookup by id scans it and gives null for an unknown id.
 */
#include "agents/agent.h"

namespace quietpad::agents {

const Agent& claude_code_agent();
const Agent& codex_agent();
const Agent& gemini_agent();
const Agent& copilot_agent();
const Agent& opencode_agent();
const Agent& qwen_code_agent();

const std::vector<const Agent*>& all_agents() {
    static std::vector<const Agent*> const agents = {
        &claude_code_agent(), &codex_agent(),    &gemini_agent(),
        &copilot_agent(),     &opencode_agent(), &qwen_code_agent(),
    };
    return agents;
}

const Agent* agent_by_id(std::string_view id) {
    for (const Agent* agent : all_agents()) {
        if (agent->id() == id)
            return agent;
    }
    return nullptr;
}

} // namespace quietpad::agents
