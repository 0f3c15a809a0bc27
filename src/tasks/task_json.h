#pragma once

#include "platform/result.h"
#include "storage/json.h"
#include "tasks/task_card.h"

#include <string>
#include <string_view>
#include <vector>

namespace quietpad::tasks {

/// The card as a JSON object with its eight members in board-file order: "id", "title",
/// "description", "tag", "column", "source", "createdAt", "updatedAt".
OrderedJson to_json(const TaskCard& card);

/// Reads one card from a JSON object; every one of the eight members must be present and a
/// string, others are ignored. Fails with a line naming the card (1-based `number`) and the
/// missing or mistyped member.
[[nodiscard]] Result<TaskCard> card_from_json(const Json& value, std::size_t number);

/// Decodes the text of a board file: a JSON array of complete cards, in file order. Fails with
/// the JSON reader's message (which names line and column) or the card error above.
[[nodiscard]] Result<std::vector<TaskCard>> parse_board(std::string_view text);

/// The board as written to disk and printed by the command line: pretty JSON with two spaces of
/// indent, no line feed after the closing bracket; "[]" when empty.
std::string format_board(const std::vector<TaskCard>& cards);

/// One card as pretty JSON in the same style, without a final line feed.
std::string format_card(const TaskCard& card);

} // namespace quietpad::tasks
