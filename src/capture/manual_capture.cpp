#include "capture/manual_capture.h"

#include "capture/git_facts.h"
#include "capture/pipeline.h"

namespace quietpad::capture {

Result<storage::SessionEntry> manual_capture(state::AppState& state, const state::EventSink& sink,
                                             const std::string& project,
                                             const std::optional<std::string>& note,
                                             const ai::CallOptions& options) {
    // The write is announced here, so the watch for entries of other processes must leave the
    // file out; it is told of the write before the file can appear.
    std::optional<state::OwnEntries::Write> own_write;
    CaptureSpec spec;
    spec.locate = [&] { return state::repo_for_project(state, project); };
    spec.note = [&](const fs::path&) -> Result<std::string> {
        return note ? *note : std::string(kDefaultManualNote);
    };
    spec.facts = [](const fs::path& folder) {
        ai::CaptureFacts facts;
        facts.files = uncommitted_files(folder);
        facts.uncommitted = true;
        return facts;
    };
    spec.session = [&](const std::string& name) {
        own_write = state.own_entries.begin();
        return state::session_for(state, name);
    };
    spec.after = [&](const Captured& captured) {
        state::OwnEntries::Write ended;
        state.own_entries.finish(own_write ? *own_write : ended, captured.entry.markdown_path);
        state::record_event(state, sink, "manual", captured.note, captured.project);
    };
    return run_capture(std::move(spec), options);
}

} // namespace quietpad::capture
