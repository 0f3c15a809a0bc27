#pragma once

#include "platform/result.h"
#include "tasks/task_card.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::tasks {

namespace fs = std::filesystem;

/// Every change to a board is made while holding an advisory lock on this file beside it, so
/// writers in other processes (the window, the command line, a commit capture) never lose each
/// other's changes. Every change first merges the board's conflict copies (see board_settle.h).
inline constexpr std::string_view kLockFileName = "tasks.json.lock";

/// data root / project / "tasks.json". Fails with the data root's error, or refuses a project
/// name that is not one plain folder name.
[[nodiscard]] Result<fs::path> tasks_path(std::string_view project);

/// The board file of `project` under the data root `root`, for a caller that read the settings
/// already. Refuses a project name that is not one plain folder name.
[[nodiscard]] Result<fs::path> board_file(const fs::path& root, std::string_view project);

/// The cards of the board file at `path` in file order; empty when there is no such file or it
/// is not a regular file. Conflict copies of the board that a sync engine left beside it, and
/// git's conflict markers in it, are merged into the board first (`settle_board`); deleted cards
/// are left out. Fails with the system's text when it cannot be read, with the decoding error
/// when it is not a JSON array of complete cards, or with the message of git's markers that
/// cannot be merged.
[[nodiscard]] Result<std::vector<TaskCard>> read_board(const fs::path& path);

/// The project's cards in file order; empty when the project has no board. Errors as for
/// `tasks_path` and `read_board`.
[[nodiscard]] Result<std::vector<TaskCard>> list_tasks(std::string_view project);

/// A new card's members; the store gives it its id and times.
struct NewCard {
    std::string_view title;
    std::string_view description;
    std::string_view tag;
    std::string_view column = column_name(Column::Todo); ///< or a column of the user's own
    Source source = Source::Manual;
};

/// Appends a new card with id "task-" and the current time in milliseconds (the next free
/// millisecond when that id is taken already) and both times set to now, creating the project
/// folder when missing. Answers the new card. A damaged board is left untouched and its error
/// returned.
[[nodiscard]] Result<TaskCard> create_task(std::string_view project, const NewCard& fields);

/// Sets the column (a column's name, or a column of the user's own) and source of the first card
/// with exactly that id and refreshes its "updatedAt". Fails with "No task with id " and the id
/// when no card has it.
[[nodiscard]] Result<void> move_task(std::string_view project, std::string_view id,
                                     std::string_view column, Source source);

/// `move_task` to one of the board's columns.
[[nodiscard]] Result<void> move_task(std::string_view project, std::string_view id, Column column,
                                     Source source);

/// `move_task` on the board file `board` (see `board_file`).
[[nodiscard]] Result<void> move_card(const fs::path& board, std::string_view id,
                                     std::string_view column, Source source);

/// Sets the title, description and tag of the first card with exactly that id (empty texts
/// included) and refreshes its "updatedAt"; column and source stay. Fails with
/// "No task with id " and the id when no card has it.
[[nodiscard]] Result<void> update_task(std::string_view project, std::string_view id,
                                       std::string_view title, std::string_view description,
                                       std::string_view tag);

/// The members of a card an edit changes; those left empty keep the values the board holds.
struct CardEdit {
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<std::string> tag;
};

/// Sets only the given members of the first card with exactly that id, reading and writing the
/// board under its lock, so a change another writer made meanwhile to the other members stays;
/// refreshes "updatedAt". Fails with "No task with id " and the id when no card has it.
[[nodiscard]] Result<void> edit_task(std::string_view project, std::string_view id,
                                     const CardEdit& edit);

/// Removes every card with exactly that id and rewrites the board, remembering the deletion in
/// it (see `BoardItem`); an id that matches nothing is no error (the project folder and an
/// unchanged board are written all the same).
[[nodiscard]] Result<void> delete_task(std::string_view project, std::string_view id);

/// Replaces the whole board with `cards`, creating the project folder when missing; deletions
/// remembered before stay remembered unless `cards` holds the card again. The file is replaced
/// atomically under the board's lock: readers see the old board or the new one.
[[nodiscard]] Result<void> write_tasks(std::string_view project,
                                       const std::vector<TaskCard>& cards);

} // namespace quietpad::tasks
