#include "capture/manual_capture.h"

#include "capture/git_facts.h"
#include "capture/pipeline.h"

namespace quietpad::capture {

Result<storage::SessionEntry> manual_capture(state::AppState& state, const state::EventSink& sink,
                                             const std::string& project,
                                             const std::optional<std::string>& note,
                                             const ai::CallOptions& options) {
    // One reading of the settings serves the whole capture.
    auto settings = storage::Settings::read();
    CaptureSpec spec;
    spec.locate = [&] { return state::repo_for_project(state, settings, project); };
    spec.note = [&](const fs::path&) -> Result<std::string> {
        return note ? *note : std::string(kDefaultManualNote);
    };
    spec.facts = [](const fs::path& folder) {
        ai::CaptureFacts facts;
        facts.files = uncommitted_files(folder);
        facts.uncommitted = true;
        return facts;
    };
    spec.session = [&](const fs::path& root, const std::string& name) {
        return state::session_for(state, root, name);
    };
    // Drafted without the model, a note is logged as one.
    spec.plain_tag = "note";
    // The event is recorded here, so the announcer of entries of other processes must leave the
    // file out.
    spec.own_entries = &state.own_entries;
    spec.after = [&](const Captured& captured) {
        state::record_event(state, sink, "manual", captured.note, captured.project);
    };
    return run_capture(settings, std::move(spec), options);
}

} // namespace quietpad::capture
