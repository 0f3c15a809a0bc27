#include "commands/agent_commands.h"

#include "agents/claude_code.h"
#include "agents/codex.h"
#include "ai/drafting.h"
#include "storage/config.h"
#include "storage/sessions.h"

#include <vector>

namespace quietpad::commands {

Result<std::uint64_t> poll_agent_prompts(state::AppState& state, const std::string& project) {
    std::string const source = storage::agent_capture_source();
    auto const folder = TRY(state::repo_for_project(state, project));

    std::vector<std::string> prompts;
    if (source == "codex")
        prompts = TRY(agents::poll_codex(project, folder));
    else if (source == "claude-code")
        prompts = TRY(agents::poll_claude_code(project, folder));
    if (prompts.empty())
        return 0;

    auto const session = TRY(state::session_for(state, project));
    for (auto const& prompt : prompts) {
        auto const written = storage::write_entry(project, session.date, session.session_id, "note",
                                                  ai::note_title(prompt), prompt, std::nullopt);
        if (!written)
            return fail(written.error());
    }
    return prompts.size();
}

} // namespace quietpad::commands
