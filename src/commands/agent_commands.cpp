/*
 * Turns the agent list into JSON for the page, and guards the per-agent switch so that a setting
 * is passed on only for an id the agents module knows.
 */
#include "commands/agent_commands.h"

#include "agents/agent_settings.h"

namespace quietpad::commands {

OrderedJson list_agents() {
    OrderedJson list = OrderedJson::array();
    for (auto const& agent : agents::list_agents()) {
        OrderedJson line = OrderedJson::object();
        line["id"] = agent.id;
        line["name"] = agent.name;
        line["found"] = agent.found;
        line["enabled"] = agent.enabled;
        // A default-built OrderedJson is null, so the key is present even for an agent without a
        // last prompt.
        line["lastPrompt"] = agent.last_prompt ? OrderedJson(*agent.last_prompt) : OrderedJson();
        list.push_back(std::move(line));
    }
    return list;
}

Result<void> set_agent_enabled(const std::string& id, bool enabled) {
    if (agents::agent_by_id(id) == nullptr)
        return fail("\"" + id + "\" is not a coding agent Quietpad reads");
    return agents::set_agent_enabled(id, enabled);
}

} // namespace quietpad::commands
