#include "capture/git_capture.h"

#include "ai/commit_match.h"
#include "capture/git.h"
#include "capture/git_facts.h"
#include "capture/pipeline.h"
#include "tasks/task_store.h"

namespace quietpad::capture {

namespace {

/// Lets the model advance one open card that the commit clearly relates to. Any failure here
/// only skips the move: the entry is written already.
void follow_commit_on_board(const Captured& commit, const std::filesystem::path& root,
                            const ai::CallOptions& options) {
    auto const board = tasks::board_file(root, commit.project);
    if (!board)
        return;
    auto cards = tasks::read_board(*board);
    if (!cards)
        return;
    std::erase_if(*cards,
                  [](const tasks::TaskCard& card) { return card.is_in(tasks::Column::Done); });
    if (cards->empty())
        return;
    std::optional<std::string_view> diff;
    if (commit.diff)
        diff = *commit.diff;
    auto match = ai::match_commit_to_task(*cards, commit.note, diff, options);
    if (match)
        (void)tasks::move_card(*board, match->task_id, tasks::column_name(match->column),
                               tasks::Source::Ai);
}

} // namespace

Result<void> capture_from_git_commit(const std::filesystem::path& repo,
                                     const ai::CallOptions& options,
                                     std::chrono::milliseconds git_time_limit) {
    // One reading of the settings serves the whole capture, the board's move included.
    auto settings = storage::Settings::read();
    ai::CallOptions asked = options;
    if (!asked.servers)
        asked.servers = ai::ai_config_from_settings(settings.json());
    CaptureSpec spec;
    spec.locate = [&]() -> Result<std::filesystem::path> { return repo; };
    spec.note = [&](const std::filesystem::path& folder) -> Result<std::string> {
        auto subject = run_git(folder, {"log", "-1", "--pretty=%s"}, git_time_limit);
        // The commit is made whether or not git answers now: it is logged with the plain note
        // rather than not at all.
        if (!subject && subject.error() == git_timeout_text(git_time_limit))
            subject = std::string();
        if (!subject)
            return fail(subject.error());
        if (subject->empty())
            *subject = kDefaultCommitSubject;
        return std::move(*subject);
    };
    spec.diff = DiffSource::LastCommit;
    spec.git_time_limit = git_time_limit;
    spec.facts = last_commit_facts;
    spec.after = [&](const Captured& commit) {
        if (auto const root = settings.data_root())
            follow_commit_on_board(commit, *root, asked);
    };
    auto const written = run_capture(settings, std::move(spec), asked);
    if (!written)
        return fail(written.error());
    return {};
}

} // namespace quietpad::capture
