#include "capture/pipeline.h"

#include "ai/drafting.h"
#include "ai/screenshot.h"
#include "capture/git.h"
#include "storage/projects.h"

namespace quietpad::capture {

namespace {

std::string read_diff(const fs::path& folder, DiffSource source) {
    switch (source) {
    case DiffSource::None:
        return {};
    case DiffSource::WorkingTree:
        return working_tree_diff(folder);
    case DiffSource::LastCommit:
        return last_commit_diff(folder);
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
    std::string const diff = read_diff(folder, spec.diff);
    auto const evidence = present_diff(diff);
    ai::CaptureFacts const facts = spec.facts ? spec.facts(folder) : ai::CaptureFacts{};

    // No lock is held while drafting: the model may take long to answer.
    auto const draft = draft_entry(note, evidence, facts, spec, options);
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
