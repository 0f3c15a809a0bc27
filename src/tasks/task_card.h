#pragma once

#include "platform/json.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace quietpad::tasks {

/// One card of a project's task board; every member is text, stored as received.
struct TaskCard {
    std::string id; ///< "task-" and the creation time in milliseconds since the epoch
    std::string title;
    std::string description;
    std::string tag;        ///< "task", "bug", "chore", "feature", …
    std::string column;     ///< "todo", "doing", "done", …
    std::string source;     ///< "manual", "cli" or "ai": who created or last moved it
    std::string created_at; ///< RFC 3339, UTC, "+00:00"
    std::string updated_at; ///< RFC 3339, UTC, "+00:00"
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
