#include "capture/manual_capture.h"

#include "capture/pipeline.h"

namespace quietpad::capture {

Result<storage::SessionEntry> manual_capture(state::AppState& state, const state::EventSink& sink,
                                             const std::string& project,
                                             const std::optional<std::string>& note,
                                             const ai::CallOptions& options) {
    CaptureSpec spec;
    spec.locate = [&] { return state::repo_for_project(state, project); };
    spec.note = [&](const fs::path&) -> Result<std::string> {
        return note ? *note : std::string(kDefaultManualNote);
    };
    spec.session = [&](const std::string& name) { return state::session_for(state, name); };
    spec.after = [&](const Captured& captured) {
        state::record_event(state, sink, "manual", captured.note, captured.project);
    };
    return run_capture(std::move(spec), options);
}

} // namespace quietpad::capture
