#pragma once

#include "platform/json.h"
#include "tasks/card_source.h"
#include "tasks/column.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quietpad::tasks {

/// One card of a project's task board; every member is text, stored as received, so a column or
/// source that is none of the board's own survives a read and a rewrite.
struct TaskCard {
    std::string id; ///< "task-" and the creation time in milliseconds since the epoch
    std::string title;
    std::string description;
    std::string tag;        ///< "task", "bug", "chore", "feature", …
    std::string column;     ///< `column_name`, or a column of the user's own
    std::string source;     ///< `source_name`: who created or last moved it
    std::string created_at; ///< RFC 3339, UTC, "+00:00"
    std::string updated_at; ///< RFC 3339, UTC, "+00:00"

    /// The board column the card is in; none for a column of the user's own.
    std::optional<Column> board_column() const { return parse_column(column); }

    /// True when the card is in the column `column`.
    bool is_in(Column in) const { return column == column_name(in); }
};

/// The members of a card as the board file names them, in the order they are written.
inline constexpr std::array<std::pair<std::string_view, std::string TaskCard::*>, 8> kCardMembers{{
    {"id", &TaskCard::id},
    {"title", &TaskCard::title},
    {"description", &TaskCard::description},
    {"tag", &TaskCard::tag},
    {"column", &TaskCard::column},
    {"source", &TaskCard::source},
    {"createdAt", &TaskCard::created_at},
    {"updatedAt", &TaskCard::updated_at},
}};

} // namespace quietpad::tasks
