/*
 * Polls the configured coding agent and runs each prompt it returns through the capture pipeline,
 * one after another and in the order received. The project's folder is looked up first, so an
 * unknown project fails before an agent is polled. The first capture that fails ends the loop.
 */
#include "capture/agent_capture.h"

#include "agents/claude_code.h"
#include "agents/codex.h"
#include "capture/pipeline.h"
#include "storage/settings.h"

#include <vector>

namespace quietpad::capture {

Result<std::uint64_t> poll_agent_prompts(state::AppState& state, const std::string& project) {
    std::string const source = storage::settings::agent_capture_source();
    auto const folder = TRY(state::repo_for_project(state, project));

    // Stays empty for any other source, so the loop is skipped and the answer is 0.
    std::vector<std::string> prompts;
    if (source == "codex")
        prompts = TRY(agents::poll_codex(project, folder));
    else if (source == "claude-code")
        prompts = TRY(agents::poll_claude_code(project, folder));

    // A prompt is the developer's own words: it is logged as typed, without the model.
    for (auto const& prompt : prompts) {
        CaptureSpec spec;
        // These callbacks hold references to folder, prompt and state, which outlive the
        // run_capture call in this iteration.
        spec.locate = [&]() -> Result<fs::path> { return folder; };
        spec.note = [&](const fs::path&) -> Result<std::string> { return prompt; };
        spec.diff = DiffSource::None;
        spec.drafting = Drafting::Verbatim;
        spec.session = [&](const std::string& name) { return state::session_for(state, name); };
        auto const written = run_capture(std::move(spec));
        if (!written)
            return fail(written.error());
    }
    return prompts.size();
}

} // namespace quietpad::capture
