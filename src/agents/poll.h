#pragma once

#include "agents/agent.h"
#include "agents/read_state.h"
#include "platform/json.h"
#include "platform/result.h"

#include <string>
#include <vector>

namespace quietpad::agents {

/// A prompt found by a poll, with the agent it was typed into.
struct FoundPrompt {
    std::string agent; ///< the agent's id
    Prompt prompt;
};

/// Where the agents' logs are: $HOME, and $XDG_DATA_HOME (else ~/.local/share). Nothing
/// without a home folder.
std::optional<AgentHome> agent_home();

/// On the first look at a project, sessions last changed longer ago than this are history: their
/// prompts are not logged.
inline constexpr std::int64_t kHistoryNs = 24ll * 3600 * 1'000'000'000;

/// The prompts typed into the agents `agent_ids` in sessions held in `folder` (or below it)
/// since the last poll of that folder, each agent's in log order, each session log read from
/// its own position, so parallel and resumed sessions are each read once. The positions are
/// stored before the answer: prompts whose entries then fail to be written are not offered
/// again. Unknown ids are skipped. Fails with the text of a failed store of the positions.
/// `project` names the project in the settings file's older read positions (one file per agent
/// and project: label + "File::" + project, label + "Cursor::" + project), which the first look
/// takes over, so an update logs nothing twice; `settings` is the settings object the poll round
/// read. `cache` (when given) keeps the read file between polls.
[[nodiscard]] Result<std::vector<FoundPrompt>>
poll_agents(const Json& settings, const std::vector<std::string>& agent_ids, const fs::path& folder,
            std::string_view project = {}, ReadsCache* cache = nullptr);

/// The text an entry keeps of a prompt: its words, and a last line saying an image came with it.
std::string entry_text(const Prompt& prompt);

} // namespace quietpad::agents
