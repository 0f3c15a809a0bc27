#pragma once

#include "ai/commit_match.h"
#include "platform/json.h"
#include "platform/result.h"
#include "tasks/task_card.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::commands {

/// One card of the listing across all projects, with the project it belongs to.
struct ProjectTask {
    std::string project;
    tasks::TaskCard card;
};

/// [project, card] as a two-element JSON array.
OrderedJson to_json(const ProjectTask& item);

/// The cards of every folder under the data root, folder by folder in listing order and card by
/// card in board order; empty when the data root is no folder. Any listing or board error fails
/// the whole call.
[[nodiscard]] Result<std::vector<ProjectTask>> list_all_tasks();

/// Asks which one of the open cards, if any, a piece of work advances: the cards offered, the
/// subject, and the diff (always given here). Never fails: every problem is no match.
using CardMatcher = std::function<std::optional<ai::TaskMatchResult>(
    const std::vector<tasks::TaskCard>& open_cards, std::string_view subject,
    std::optional<std::string_view> diff)>;

/// Days of log replayed by a board sync, newest first.
inline constexpr std::size_t kSyncDays = 14;

/// Replays the entries of the project's 14 newest days through `match` (newest day first, then
/// by session and entry id) and moves each matched card with `tasks::Source::Ai`; the board is
/// re-read before every entry and the run stops once no card is open. Answers the number of moves
/// made. Fails only when the board or the log cannot be read; moves made before stay made, a failed
/// move is skipped.
[[nodiscard]] Result<std::size_t> sync_board_with_ai(const std::string& project,
                                                     const CardMatcher& match);

/// As above with the local model server as the matcher.
[[nodiscard]] Result<std::size_t> sync_board_with_ai(const std::string& project);

} // namespace quietpad::commands
