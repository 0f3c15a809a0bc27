#include "capture/pipeline.h"

#include "ai/drafting.h"
#include "ai/screenshot.h"
#include "capture/git.h"
#include "storage/projects.h"

namespace quietpad::capture {

namespace {

CaptureDiff read_diff(const fs::path& folder, DiffSource source, std::chrono::milliseconds limit) {
    switch (source) {
    case DiffSource::None:
        return {};
    case DiffSource::WorkingTree:
        return read_working_tree_diff(folder, limit);
    case DiffSource::LastCommit:
        return read_last_commit_diff(folder, limit);
    }
    return {};
}

ai::EntryDraft draft_entry(const std::string& note, std::optional<std::string_view> evidence,
                           const ai::CaptureFacts& facts, const CaptureSpec& spec,
                           const ai::CallOptions& options) {
    if (spec.drafting == Drafting::Verbatim)
        return ai::EntryDraft{"note", ai::first_characters(note), note};
    ai::EntryDraft draft = ai::summarize_capture(note, evidence, facts, options);
    if (spec.screenshot) {
        auto const description =
            ai::describe_screenshot(spec.screenshot->media_type, spec.screenshot->base64, options);
        if (description)
            draft.summary += "\n\n**Screen at capture:** " + *description;
    }
    return draft;
}

} // namespace

Result<storage::SessionEntry> run_capture(CaptureSpec spec, const ai::CallOptions& options) {
    auto folder = TRY(spec.locate());
    auto project = TRY(storage::project_name(folder));
    auto note = TRY(spec.note(folder));
    auto const diff = read_diff(folder, spec.diff, spec.git_time_limit);
    auto const evidence = present_diff(diff.text);
    ai::CaptureFacts const facts = spec.facts ? spec.facts(folder) : ai::CaptureFacts{};

    // No lock is held while drafting: the model may take long to answer.
    auto draft = draft_entry(note, evidence, facts, spec, options);
    // Whoever asked for a cancelled capture no longer waits for its entry: none is written.
    if (ai::is_cancelled(options))
        return fail("The capture was cancelled before its entry was written");
    // Whoever reads the entry learns why it does not show the changes.
    if (!diff.left_out.empty())
        draft.summary += "\n\n" + diff.left_out;
    auto const session =
        TRY(spec.session ? spec.session(project) : storage::create_session(project));
    storage::NewEntry written{project, session.date, session.session_id, draft, std::nullopt};
    if (spec.screenshot)
        written.screenshot =
            storage::Screenshot{std::move(spec.screenshot->bytes), spec.screenshot->extension};
    auto entry = TRY(storage::write_entry(written));
    if (spec.after) {
        std::optional<std::string> shown;
        if (evidence)
            shown = std::string(*evidence);
        spec.after(Captured{std::move(folder), std::move(project), std::move(note),
                            std::move(shown), entry});
    }
    return entry;
}

Result<fs::path> folder_of_current_directory() {
    auto folder = storage::folder_for_cwd();
    if (!folder)
        return fail("No watched folder configured");
    return std::move(*folder);
}

} // namespace quietpad::capture
