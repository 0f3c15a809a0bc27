#pragma once

#include "platform/result.h"
#include "tasks/board_merge.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace quietpad::tasks {

namespace fs = std::filesystem;

/// True when `file_name` is a sync engine's conflict copy of a board file ("tasks.json"), in the
/// naming of Syncthing, Dropbox or Nextcloud.
bool is_board_copy_name(std::string_view file_name);

/// A board as read for a change, with every other version of it folded in: the sides of git
/// conflict markers and the sync engines' conflict copies beside it.
struct SettledBoard {
    std::vector<BoardItem> items;
    /// The copies whose cards are in `items`, to be removed once the board is written.
    std::vector<fs::path> merged_copies;
    /// True when `items` differ from what the board file holds.
    bool changed = false;
};

/// Reads the board at `path` and merges into it its conflict copies and, when git left conflict
/// markers in it, both sides of them. The caller holds the board's lock. A copy that cannot be
/// read as a board is left where it is, out of the merge. Fails with the board's own reading
/// error when it is damaged, and with "The task board … holds git conflict markers that cannot be
/// merged (…): …" when a side of git's markers is no board; nothing is written then.
[[nodiscard]] Result<SettledBoard> read_settled(const fs::path& path);

/// Writes the settled board when it changed and removes the copies merged into it, under the
/// caller's lock; the copies go only once the board holding their cards is written.
[[nodiscard]] Result<void> store_settled(const fs::path& path, const SettledBoard& board);

/// True when the board at `path` has something to merge: a conflict copy beside it, or git's
/// conflict markers in it.
bool needs_settling(const fs::path& path);

/// Takes the board's lock, merges what `needs_settling` finds and writes the result; does nothing
/// when there is nothing to merge. Errors as `read_settled` and the system's text.
[[nodiscard]] Result<void> settle_board(const fs::path& path);

/// When `path` is a sync engine's conflict copy of a project's board (a file directly in a
/// project folder of the data root `root`), merges it into that board as `settle_board` does and
/// answers true; answers false for any other path, left alone. A failure to merge (git's markers
/// that cannot be merged) is left for the next board command to report.
bool settle_board_copy(const fs::path& root, const fs::path& path);

} // namespace quietpad::tasks
