#pragma once

#include "ai/call_options.h"
#include "tasks/task_card.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::ai {

/// A card the model says a commit advances: the id of one of the open cards offered and the
/// column to move it to.
struct TaskMatchResult {
    std::string task_id;
    tasks::Column column = tasks::Column::Todo;

    bool operator==(const TaskMatchResult&) const = default;
};

/// Asks the text model server whether the commit clearly advances exactly one of the open cards.
/// Blocking: waits for the model (up to the 45-second limit); run it on a worker thread. Never
/// fails: no endpoint configured, no open card, an unreachable server, an error status, a time-out,
/// an unreadable reply, an empty or unknown id and an invalid column all give nothing.
///
/// A reply that would move a card backward (a card in "doing" to "todo") or to the column it is
/// already in is no match either: the prompt allows only forward moves, a model may still answer
/// otherwise, and a sync must not count a card as moved when it stays where it was. A
/// card in a column other than the three board columns may go to any of them.
///
/// `open_cards` are offered in the order given; a card in the column "done" is not
/// open and is left out of the offer even when a caller passes it. `diff` absent means "no diff"
/// (an empty diff is still a diff and is sent in the fenced block).
///
/// The move that follows a match is the caller's (`move_task` with `tasks::Source::Ai`).
std::optional<TaskMatchResult> match_commit_to_task(const std::vector<tasks::TaskCard>& open_cards,
                                                    std::string_view subject,
                                                    std::optional<std::string_view> diff,
                                                    const CallOptions& options = {});

/// The task-tracking system message sent with every match request.
extern const std::string_view kTaskTrackingSystemPrompt;

/// The user message of a match request: the card list, the subject and the diff section.
std::string task_match_user_message(const std::vector<tasks::TaskCard>& open_cards,
                                    std::string_view subject, std::optional<std::string_view> diff);

/// Reads a model reply strictly as a `TaskMatch` (after trimming and removing a code fence) and
/// checks it against the offered cards; nothing when it is not a usable match.
std::optional<TaskMatchResult> read_task_match(std::string_view reply,
                                               const std::vector<tasks::TaskCard>& open_cards);

} // namespace quietpad::ai
