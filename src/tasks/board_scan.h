#pragma once

#include "tasks/task_card.h"

#include <optional>
#include <string_view>
#include <vector>

namespace quietpad::tasks {

/// Reads a board file in one pass without the general JSON reader: the cards when the text is a
/// JSON array of objects whose members all hold strings and every card has its eight members;
/// the cards are then exactly those the general reader gives (a member named twice keeps its
/// last value; other members are ignored). Answers nothing for any other text, well-formed or
/// not (numbers, nested values, escaped member names, a byte order mark, a syntax error, a
/// missing member), which the general reader must then judge.
std::optional<std::vector<TaskCard>> scan_board(std::string_view text);

} // namespace quietpad::tasks
