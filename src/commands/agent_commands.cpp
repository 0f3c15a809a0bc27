/*
 * Forwards the prompt poll to the capture layer and returns its result unchanged.
 */
#include "commands/agent_commands.h"

#include "capture/agent_capture.h"

namespace quietpad::commands {

Result<std::uint64_t> poll_agent_prompts(state::AppState& state, const std::string& project) {
    return capture::poll_agent_prompts(state, project);
}

} // namespace quietpad::commands
