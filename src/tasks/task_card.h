#pragma once

#include "platform/json.h"

#include <string>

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

} // namespace quietpad::tasks
