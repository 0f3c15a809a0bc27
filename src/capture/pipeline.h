#pragma once

#include "ai/call_options.h"
#include "ai/capture_facts.h"
#include "capture/data_url.h"
#include "capture/git.h"
#include "platform/result.h"
#include "state/own_entries.h"
#include "storage/records.h"
#include "storage/sessions.h"
#include "storage/settings_value.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quietpad::capture {

namespace fs = std::filesystem;

/// Which changes of the watched folder the model sees beside the note.
enum class DiffSource {
    None,        ///< no diff at all
    WorkingTree, ///< the uncommitted changes against the last commit ("git diff HEAD")
    LastCommit,  ///< the changes of the last commit ("git show HEAD")
};

/// How the entry's tag, title and summary are made from the note.
enum class Drafting {
    Model,    ///< drafted by the text model; a plain draft when there is none or it fails
    Verbatim, ///< tag "note", the note's first 60 characters as title and the note as summary
};

/// What a finished capture hands to its after-step.
struct Captured {
    fs::path folder;                 ///< the watched folder
    std::string project;             ///< its project name
    std::string note;                ///< the note drafted from
    std::optional<std::string> diff; ///< the diff the model saw; none when it was empty
    storage::SessionEntry entry;     ///< the entry as written
};

/// One capture: where it belongs, what it records and what happens once it is written. The
/// sources (commit, shell, browser, manual, agent prompt) differ only in these parts.
struct CaptureSpec {
    /// Finds the watched folder the capture belongs to; its error ends the capture.
    std::function<Result<fs::path>()> locate;
    /// The note, read once the folder is known (a commit's subject); its error ends the capture.
    std::function<Result<std::string>(const fs::path& folder)> note;
    /// The changes shown to the model.
    DiffSource diff = DiffSource::WorkingTree;
    /// How long git may take to give them; past it the entry is written without them and says
    /// so.
    std::chrono::milliseconds git_time_limit = kGitTimeLimit;
    /// What the capture knows for certain besides the note, read once the folder is known; shown
    /// under every drafted summary and the whole of a draft made without the model. None: no
    /// facts.
    std::function<ai::CaptureFacts(const fs::path& folder)> facts;
    /// How the entry is drafted.
    Drafting drafting = Drafting::Model;
    /// The tag of an entry drafted without the model: what the capture is, as far as it knows.
    std::string_view plain_tag = "update";
    /// An image stored beside the entry; when the vision model describes it, the description is
    /// appended to the summary.
    std::optional<ParsedScreenshot> screenshot;
    /// The session written into, under the data root given; when empty, today's session of the
    /// project (created if missing).
    std::function<Result<storage::SessionRef>(const fs::path& root, const std::string& project)>
        session;
    /// Where a capture of the window process registers its entry as its own: the write is
    /// registered before the entry file can appear and ends when the write does (with the
    /// file's path when it succeeded), so the announcer of new entries leaves the file out and
    /// the after-step records the only event. Null for the captures of the tool processes,
    /// whose entries the window announces as it sees them appear.
    state::OwnEntries* own_entries = nullptr;
    /// Runs after the entry is written (an event for the window, a move on the board); it cannot
    /// fail the capture.
    std::function<void(const Captured&)> after;
};

/// Runs one capture with the settings its operation read (the project names, the redaction, the
/// model servers unless `options` names them, the data root and the machine's id): finds the folder
/// and its project name, reads the note, the diff (capped) and the facts, drafts the entry, picks
/// the session, writes the entry (with the screenshot; registered in `own_entries` when set), then
/// runs the after-step. When git did not give the diff in time, the entry's summary ends with a
/// sentence saying so. Answers the written entry. Fails with the error of the folder lookup, the
/// project name, the note, the session or the entry write; a missing diff, an unreachable model and
/// a failed description only make the entry plainer. Blocking: waits for the model.
[[nodiscard]] Result<storage::SessionEntry>
run_capture(storage::Settings& settings, CaptureSpec spec, const ai::CallOptions& options = {});

/// The folder lookup of captures started outside the window: the watched folder holding the
/// current directory, else the first watched folder; "No watched folder configured" when the
/// settings list none.
[[nodiscard]] Result<fs::path> folder_of_current_directory(const storage::Settings& settings);

} // namespace quietpad::capture
