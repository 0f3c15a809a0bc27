/*
 * Records a repository's latest commit as an entry, then may move one task card that fits it. The
 * commit's subject and capped diff go to the model for a draft, the draft is written into a
 * session, and the same subject and diff are then matched against the open cards.
 */
#include "storage/git_capture.h"

#include "ai/commit_match.h"
#include "ai/drafting.h"
#include "storage/git.h"
#include "storage/projects.h"
#include "storage/sessions.h"
#include "tasks/task_store.h"

namespace quietpad::storage {

namespace {

/// Lets the model advance one open card that the commit clearly relates to. Any failure here
/// only skips the move: the entry is written already.
void follow_commit_on_board(const std::string& project, std::string_view subject,
                            std::optional<std::string_view> diff, const ai::CallOptions& options) {
    auto cards = tasks::list_tasks(project);
    if (!cards)
        return;
    std::erase_if(*cards, [](const tasks::TaskCard& card) { return card.column == "done"; });
    if (cards->empty())
        return;
    auto match = ai::match_commit_to_task(*cards, subject, diff, options);
    if (match)
        (void)tasks::move_task(project, match->task_id, match->column, "ai");
}

} // namespace

Result<void> capture_from_git_commit(const std::filesystem::path& repo,
                                     const ai::CallOptions& options) {
    auto const project = TRY(project_name(repo));
    auto subject = TRY(run_git(repo, {"log", "-1", "--pretty=%s"}));
    // The empty format drops the commit header and leaves the patch. A failure here only means a
    // draft without a diff, while a failure to read the subject ends the capture.
    auto shown = run_git(repo, {"show", "--pretty=", "HEAD"});
    std::string const diff = shown ? cap_diff(std::move(*shown)) : std::string();
    if (subject.empty())
        subject = kDefaultCommitSubject;
    // This is a view into diff, which must stay alive and unchanged until the board step below is
    // done.
    auto const evidence = present_diff(diff);

    auto const draft = ai::summarize_capture(subject, evidence, options);
    auto const session = TRY(create_session(project));
    TRY(write_entry(project, session.date, session.session_id, draft.tag, draft.title,
                    draft.summary, std::nullopt));

    follow_commit_on_board(project, subject, evidence, options);
    return {};
}

} // namespace quietpad::storage
