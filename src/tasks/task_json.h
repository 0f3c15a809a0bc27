#pragma once

#include "platform/json.h"
#include "platform/result.h"
#include "tasks/task_card.h"

#include <string>
#include <string_view>
#include <vector>

namespace quietpad::tasks {

/// The card as a JSON object with its eight members in board-file order: "id", "title",
/// "description", "tag", "column", "source", "createdAt", "updatedAt".
OrderedJson to_json(const TaskCard& card);

/// Decodes the text of a board file: a JSON array of cards in file order, where every one of the
/// eight members must be present and a string and other members are ignored. Fails with the JSON
/// reader's message (which names line and column), or with a line naming the card (counted from
/// 1) and its missing or mistyped member.
[[nodiscard]] Result<std::vector<TaskCard>> parse_board(std::string_view text);

/// The board as written to disk and printed by the command line: pretty JSON with two spaces of
/// indent, members in board-file order, no line feed after the closing bracket; "[]" when empty.
/// Byte for byte what the JSON writer makes of `to_json` (ill-formed UTF-8 becomes U+FFFD).
std::string format_board(const std::vector<TaskCard>& cards);

/// One card as pretty JSON in the same style, without a final line feed.
std::string format_card(const TaskCard& card);

} // namespace quietpad::tasks
