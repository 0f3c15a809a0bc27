#pragma once

#include "agents/read_state.h"
#include "platform/result.h"
#include "state/app_state.h"
#include "storage/settings_value.h"

#include <cstdint>
#include <string>

namespace quietpad::capture {

/// Logs every prompt typed into the coding agents switched on ("agentCaptureSource", see
/// agents::enabled_agents) in sessions held in the watched project's folder or below it since
/// the last poll, each as a "note" entry titled with its first 60 characters, in the project's
/// active session (today's, created and remembered when there is none). Answers how many were
/// logged: 0 when no agent is on or nothing is new. Fails with the project lookup's text for a name
/// that is not watched, or with the first settings or entry write error (later prompts are not
/// written, and are not offered again). Blocking.
[[nodiscard]] Result<std::uint64_t> poll_agent_prompts(state::AppState& state,
                                                       const std::string& project);

/// `poll_agent_prompts` with the settings read already, for a round over several projects, and
/// the poller's cache of read files (see agents::ReadsCache).
[[nodiscard]] Result<std::uint64_t> poll_agent_prompts(state::AppState& state,
                                                       storage::Settings& settings,
                                                       const std::string& project,
                                                       agents::ReadsCache* cache = nullptr);

} // namespace quietpad::capture
