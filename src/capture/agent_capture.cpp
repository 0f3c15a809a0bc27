#include "capture/agent_capture.h"

#include "agents/agent_settings.h"
#include "agents/poll.h"
#include "capture/pipeline.h"

#include <vector>

namespace quietpad::capture {

Result<std::uint64_t> poll_agent_prompts(state::AppState& state, const std::string& project) {
    // One reading of the settings serves the whole poll round and every prompt it logs.
    auto settings = storage::Settings::read();
    return poll_agent_prompts(state, settings, project);
}

Result<std::uint64_t> poll_agent_prompts(state::AppState& state, storage::Settings& settings,
                                         const std::string& project, agents::ReadsCache* cache) {
    auto const agents = agents::enabled_agents(settings.json());
    auto const folder = TRY(state::repo_for_project(state, settings, project));
    if (agents.empty())
        return 0;
    auto const found = TRY(agents::poll_agents(settings.json(), agents, folder, project, cache));

    // A prompt is the developer's own words: it is logged as typed, without the model.
    for (auto const& one : found) {
        std::string const text = agents::entry_text(one.prompt);
        CaptureSpec spec;
        spec.locate = [&]() -> Result<fs::path> { return folder; };
        spec.note = [&](const fs::path&) -> Result<std::string> { return text; };
        spec.diff = DiffSource::None;
        spec.drafting = Drafting::Verbatim;
        spec.session = [&](const fs::path& root, const std::string& name) {
            return state::session_for(state, root, name);
        };
        auto const written = run_capture(settings, std::move(spec));
        if (!written)
            return fail(written.error());
    }
    return found.size();
}

} // namespace quietpad::capture
