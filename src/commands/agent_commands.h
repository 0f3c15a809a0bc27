#pragma once

#include "platform/json.h"
#include "platform/result.h"

#include <string>

namespace quietpad::commands {

/// The coding agents whose prompts can be logged, for the settings and the onboarding:
/// [{"id", "name", "found", "enabled", "lastPrompt" (ms since the epoch, or null)}].
OrderedJson list_agents();

/// Switches the logging of one agent's prompts on or off; an unknown id is refused.
[[nodiscard]] Result<void> set_agent_enabled(const std::string& id, bool enabled);

} // namespace quietpad::commands
