#include "capture/pipeline.h"

#include "ai/drafting.h"
#include "ai/screenshot.h"
#include "capture/git.h"
#include "platform/utf8.h"
#include "redact/scrubber.h"
#include "redact/secret_files.h"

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

/// The diff as the model and the entry may see it: the changes of files that hold secrets (by
/// their names or the repository's .quietpadignore) left out, the secrets of the rest replaced,
/// then capped. The whole diff is cut at a line end first, well past the cap, so a huge change
/// costs no more to clean than a large one; a secret in the cut-off part never reaches the
/// capped text.
std::string clean_diff(std::string diff, const fs::path& folder, redact::Scrubber& scrubber) {
    if (diff.empty())
        return diff;
    auto const ignore = redact::IgnoreList::of_repository(folder);
    // The user's own ignore file holds with redaction off too; the names that mark secret files
    // are part of the redaction.
    if (scrubber.active() || !ignore.empty())
        diff = redact::leave_out_secret_files(diff, ignore, scrubber.active());
    constexpr std::size_t kCleanLimit = 4 * kDiffLimit;
    if (diff.size() > kCleanLimit) {
        auto const line_end = diff.rfind('\n', platform::utf8_floor(diff, kCleanLimit));
        diff.resize(line_end == std::string::npos ? platform::utf8_floor(diff, kCleanLimit)
                                                  : line_end + 1);
    }
    return cap_diff(scrubber.scrub(diff));
}

/// The facts with the texts that came from outside (a commit message, a command line, a page
/// address) cleaned of secrets.
ai::CaptureFacts clean_facts(ai::CaptureFacts facts, redact::Scrubber& scrubber) {
    for (auto* text : {&facts.commit_body, &facts.command, &facts.page})
        if (*text)
            **text = scrubber.scrub(**text);
    return facts;
}

ai::EntryDraft draft_entry(const std::string& note, std::optional<std::string_view> evidence,
                           const ai::CaptureFacts& facts, const CaptureSpec& spec,
                           const ai::CallOptions& options) {
    if (spec.drafting == Drafting::Verbatim)
        return ai::EntryDraft{"note", ai::first_characters(note), note};
    ai::EntryDraft draft = ai::summarize_capture(note, evidence, facts, options, spec.plain_tag);
    if (spec.screenshot) {
        auto const description =
            ai::describe_screenshot(spec.screenshot->media_type, spec.screenshot->base64, options);
        if (description)
            draft.summary += "\n\n**Screen at capture:** " + *description;
    }
    return draft;
}

/// Writes the entry, registered as this process's own in `own` when set. The registration begins
/// before the file is created, as the announcer may see the file appear before the write
/// returns, and the handle ends it however the write ends.
Result<storage::SessionEntry> write_own_entry(storage::Settings& settings,
                                              const storage::NewEntry& written,
                                              state::OwnEntries* own) {
    auto const root = TRY(settings.data_root());
    auto const machine = TRY(settings.machine_id());
    state::OwnEntries::Write registration;
    if (own)
        registration = own->begin();
    auto entry = TRY(storage::write_entry(root, machine, written));
    if (own)
        own->finish(registration, entry.markdown_path);
    return entry;
}

} // namespace

Result<storage::SessionEntry> run_capture(storage::Settings& settings, CaptureSpec spec,
                                          const ai::CallOptions& options) {
    auto folder = TRY(spec.locate());
    auto project = TRY(settings.project_name(folder));
    // Every text of the capture passes the scrubber before it is drafted from, sent to the model
    // or written: the note, the diff, the facts, and the draft (a model may repeat a secret it
    // saw in a screenshot, or in the note before it was cleaned by an older version).
    auto scrubber = redact::Scrubber::from_settings(settings.json());
    auto const raw_note = TRY(spec.note(folder));
    auto note = scrubber.scrub(raw_note);
    auto diff = read_diff(folder, spec.diff, spec.git_time_limit);
    diff.text = clean_diff(std::move(diff.text), folder, scrubber);
    auto const evidence = present_diff(diff.text);
    ai::CaptureFacts const facts =
        clean_facts(spec.facts ? spec.facts(folder) : ai::CaptureFacts{}, scrubber);

    // No lock is held while drafting: the model may take long to answer.
    ai::CallOptions asked = options;
    if (!asked.servers)
        asked.servers = ai::ai_config_from_settings(settings.json());
    auto draft = draft_entry(note, evidence, facts, spec, asked);
    draft.tag = scrubber.scrub(draft.tag);
    draft.title = scrubber.scrub(draft.title);
    draft.summary = scrubber.scrub(draft.summary);
    // Whoever asked for a cancelled capture no longer waits for its entry: none is written.
    if (ai::is_cancelled(options))
        return fail("The capture was cancelled before its entry was written");
    // Whoever reads the entry learns why it does not show the changes.
    if (!diff.left_out.empty())
        draft.summary += "\n\n" + diff.left_out;
    auto const root = TRY(settings.data_root());
    auto const session =
        TRY(spec.session ? spec.session(root, project) : storage::create_session(root, project));
    storage::NewEntry written{project, session.date, session.session_id, draft, std::nullopt};
    if (spec.screenshot)
        written.screenshot =
            storage::Screenshot{std::move(spec.screenshot->bytes), spec.screenshot->extension};
    auto entry = TRY(write_own_entry(settings, written, spec.own_entries));
    scrubber.record();
    if (spec.after) {
        std::optional<std::string> shown;
        if (evidence)
            shown = std::string(*evidence);
        spec.after(Captured{std::move(folder), std::move(project), std::move(note),
                            std::move(shown), entry});
    }
    return entry;
}

Result<fs::path> folder_of_current_directory(const storage::Settings& settings) {
    auto folder = settings.folder_for_cwd();
    if (!folder)
        return fail("No watched folder configured");
    return std::move(*folder);
}

} // namespace quietpad::capture
