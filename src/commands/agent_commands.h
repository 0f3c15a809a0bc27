#pragma once

#include "platform/result.h"
#include "state/app_state.h"

#include <cstdint>
#include <string>

namespace quietpad::commands {

/// "poll_agent_prompts": see `capture::poll_agent_prompts`. Blocking; the dispatcher runs it on
/// a worker thread.
[[nodiscard]] Result<std::uint64_t> poll_agent_prompts(state::AppState& state,
                                                       const std::string& project);

} // namespace quietpad::commands
