/*
 * Logs a failed shell command for the watched folder that `folder_for_cwd` picks. The command and
 * its exit status become a note, which is summarized together with the folder's working tree diff
 * into the draft of an entry.
 */
#include "storage/shell_capture.h"

#include "ai/drafting.h"
#include "storage/git.h"
#include "storage/projects.h"
#include "storage/sessions.h"

namespace quietpad::storage {

// The command "make" with status "2" gives "shell command failed (exit 2): make".
std::string shell_error_note(std::string_view command, std::string_view exit_status) {
    std::string note = "shell command failed (exit ";
    note += exit_status;
    note += "): ";
    note += command;
    return note;
}

Result<void> capture_from_shell_error(std::string_view command, std::string_view exit_status,
                                      const ai::CallOptions& options) {
    auto const folder = folder_for_cwd();
    if (!folder)
        return fail("No watched folder configured");
    auto const project = TRY(project_name(*folder));
    std::string const diff = working_tree_diff(*folder);
    std::string const note = shell_error_note(command, exit_status);

    auto const draft = ai::summarize_capture(note, present_diff(diff), options);
    // Asked for after the draft is ready, so a summary that runs past midnight belongs to the new
    // day.
    auto const session = TRY(create_session(project));
    TRY(write_entry(project, session.date, session.session_id, draft.tag, draft.title,
                    draft.summary, std::nullopt));
    return {};
}

} // namespace quietpad::storage
