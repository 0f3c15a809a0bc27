#pragma once

#include "platform/result.h"
#include "tasks/task_card.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::tasks {

/// One element of a board file: a card, or the memory of a deleted one. A deleted card stays in
/// the file as a complete card in the column "deleted" with the extra member "deletedAt", so that
/// a copy of the board made before the deletion (on another machine, by a sync engine) cannot
/// bring it back. Readers of earlier versions ignore the extra member and show no card in that
/// column on the board.
struct BoardItem {
    TaskCard card;
    std::optional<std::string> deleted_at;
};

/// The column a deleted card is kept in.
inline constexpr std::string_view kDeletedColumn = "deleted";

/// Decodes a board file with its deleted cards; errors as `parse_board`.
[[nodiscard]] Result<std::vector<BoardItem>> parse_board_items(std::string_view text);

/// The board file's text: `format_board` when nothing was deleted, else the same layout with
/// "deletedAt" as the last member of each deleted card.
std::string format_board_items(const std::vector<BoardItem>& items);

/// The cards that are not deleted, in order.
std::vector<TaskCard> live_cards(const std::vector<BoardItem>& items);

/// Merges versions of one board into one: every card (known by its id and creation time) once,
/// as the version with the latest "updatedAt" has it; a deletion counts as a change made at its
/// time. Equal times are settled the same way on every machine. The result is in creation order,
/// so the same versions give the same board whatever order they come in.
std::vector<BoardItem> merge_boards(const std::vector<std::vector<BoardItem>>& versions);

/// The two sides of a board file that git left with conflict markers ("<<<<<<<", "|||||||",
/// "=======", ">>>>>>>" lines), the common base of a three-way conflict left out; none when the
/// text has no such markers. Fails when the markers do not pair up.
[[nodiscard]] Result<std::optional<std::pair<std::string, std::string>>>
split_git_conflict(std::string_view text);

} // namespace quietpad::tasks
