/*
 * Keeps the setting that says which agents are logged, and joins it with the agent registry and
 * the stored read state for display. Every reader of the setting, and the one writer, goes through
 * enabled_in, so a missing, single-text or list value means the same everywhere. list_agents adds
 * folder presence and prompt times to it, while unread_agent_logs uses only the registry and the
 * read state.
 */
#include "agents/agent_settings.h"

#include "agents/poll.h"
#include "agents/read_state.h"
#include "storage/config.h"
#include "storage/settings_keys.h"

#include <algorithm>

namespace quietpad::agents {

namespace {

std::string key() {
    return std::string(storage::settings::kAgentCaptureSource);
}

std::vector<std::string> found_agents() {
    std::vector<std::string> ids;
    for (const Agent* agent : all_agents()) {
        if (agent_found(*agent))
            ids.emplace_back(agent->id());
    }
    return ids;
}

std::vector<std::string> enabled_in(const Json& config) {
    auto const it = config.is_object() ? config.find(key()) : config.end();
    // The order of tests matters: a config that is no object takes the end iterator, which must
    // not be dereferenced.
    if (it == config.end() || !(it->is_string() || it->is_array()))
        return found_agents();
    std::vector<std::string> ids;
    if (it->is_string()) {
        if (auto const& one = it->get_ref<const std::string&>(); one != "none" && !one.empty())
            ids.push_back(one);
        return ids;
    }
    // An empty array gives no agents, unlike a missing setting. Entries that are not text are
    // skipped and repeats dropped: ["codex", 5, "codex"] gives ["codex"].
    for (auto const& id : *it) {
        if (!id.is_string())
            continue;
        auto const& name = id.get_ref<const std::string&>();
        if (std::find(ids.begin(), ids.end(), name) == ids.end())
            ids.push_back(name);
    }
    return ids;
}

} // namespace

bool agent_found(const Agent& agent) {
    auto const home = agent_home();
    std::error_code ec;
    // With the error code, a folder that cannot be examined counts as not found instead of
    // throwing.
    return home && fs::is_directory(agent.data_folder(*home), ec);
}

std::vector<std::string> enabled_agents() {
    return enabled_in(storage::read_config());
}

std::vector<std::string> enabled_agents(const Json& settings) {
    return enabled_in(settings);
}

Result<void> set_agent_enabled(const std::string& id, bool enabled) {
    return storage::update_config([&](Json& config) {
        auto ids = enabled_in(config);
        // Erasing first keeps the id single, so enabling it twice stores it once, at the end. With
        // no setting and two agents found, switching one off stores the other alone; an agent
        // installed later then stays off until it is enabled.
        std::erase(ids, id);
        if (enabled)
            ids.push_back(id);
        config[key()] = ids;
    });
}

std::vector<AgentListing> list_agents() {
    return list_agents(storage::read_config());
}

std::vector<AgentListing> list_agents(const Json& settings) {
    auto const enabled = enabled_agents(settings);
    auto const reads = all_reads();
    std::vector<AgentListing> list;
    for (const Agent* agent : all_agents()) {
        AgentListing line{std::string(agent->id()), std::string(agent->name()), agent_found(*agent),
                          false, std::nullopt};
        line.enabled = std::find(enabled.begin(), enabled.end(), line.id) != enabled.end();
        for (auto const& project : reads) {
            // The newest time over all projects wins: 500 and 900 give 900. Without an entry in
            // any project the value stays unset.
            if (auto const it = project.last_prompt.find(line.id); it != project.last_prompt.end())
                line.last_prompt = std::max(line.last_prompt.value_or(0), it->second);
        }
        list.push_back(std::move(line));
    }
    return list;
}

std::vector<std::string> unread_agent_logs() {
    std::vector<std::string> lines;
    auto const reads = all_reads();
    for (const Agent* agent : all_agents()) {
        std::optional<std::string> version;
        for (auto const& project : reads) {
            auto const state = project.agents.find(std::string(agent->id()));
            if (state == project.agents.end())
                continue;
            for (auto const& [key, log] : state->second.logs) {
                // Testing for no version yet lets a log with an empty version count too, so its
                // agent is still reported, just without a number.
                if (is_unplaced(log) && (!version || log.version > *version))
                    version = log.version;
            }
        }
        if (version)
            lines.push_back(std::string(agent->name()) + (version->empty() ? "" : " ") + *version +
                            " writes sessions this version does not read");
    }
    return lines;
}

} // namespace quietpad::agents
