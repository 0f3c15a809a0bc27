#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quietpad::tasks {

/// The columns of the board, in its order (so a later column compares greater). A board file holds
/// a card's column as its name; a card may also carry a column of the user's own (or "deleted", see
/// board_merge.h), which is kept as its text and shown on no column of the board.
enum class Column { Todo, Doing, Done };

/// Every column, in board order.
inline constexpr std::array<Column, 3> kColumns = {Column::Todo, Column::Doing, Column::Done};

/// The name a board file and the commands use: "todo", "doing" or "done".
constexpr std::string_view column_name(Column column) {
    switch (column) {
    case Column::Todo:
        return "todo";
    case Column::Doing:
        return "doing";
    case Column::Done:
        return "done";
    }
    return "todo";
}

/// The column of exactly that name (same letters, same case); none for any other text.
constexpr std::optional<Column> parse_column(std::string_view name) {
    for (auto const column : kColumns)
        if (column_name(column) == name)
            return column;
    return std::nullopt;
}

} // namespace quietpad::tasks
