/*
 * Brings a board file together with the conflict copies beside it and with both sides of git's
 * markers inside it. settle_board looks first without the lock, then takes it, merges through
 * read_settled and hands the result to store_settled while the lock is still held.
 * settle_board_copy starts from the path of a copy and leads into the same route.
 */
#include "tasks/board_settle.h"

#include "platform/files.h"
#include "storage/conflict_names.h"
#include "tasks/task_store.h"

#include <algorithm>

namespace quietpad::tasks {
namespace {

constexpr std::string_view kBoardName = "tasks.json";

std::vector<fs::path> board_copies(const fs::path& path) {
    std::vector<fs::path> copies;
    std::error_code ec;
    for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (is_board_copy_name(it->path().filename().native()) && it->is_regular_file(ec))
            copies.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes the versions and merged_copies come in the
    // same order on every run.
    std::sort(copies.begin(), copies.end());
    return copies;
}

bool has_git_markers(std::string_view text) {
    // A JSON string cannot hold a raw newline, so a card's own text cannot pass for a marker line.
    return text.starts_with("<<<<<<<") || text.find("\n<<<<<<<") != std::string_view::npos;
}

Result<std::vector<BoardItem>> parse_side(const fs::path& path, std::string_view side) {
    auto items = parse_board_items(side);
    if (!items)
        return fail("The task board " + path.string() +
                    " holds git conflict markers that cannot be merged (" + items.error() +
                    "): keep the lines of one side, remove the markers and try again");
    return items;
}

} // namespace

bool is_board_copy_name(std::string_view file_name) {
    auto const conflict = storage::conflict_name(file_name);
    return conflict && conflict->original == kBoardName;
}

bool needs_settling(const fs::path& path) {
    if (!board_copies(path).empty())
        return true;
    // Reached only when no copy was found; a failed read counts as nothing to settle.
    auto const text = platform::read_regular_file(path);
    return text && *text && has_git_markers(**text);
}

Result<SettledBoard> read_settled(const fs::path& path) {
    SettledBoard board;
    auto const text = TRY(platform::read_regular_file(path));
    std::vector<std::vector<BoardItem>> versions;
    if (text) {
        auto items = parse_board_items(*text);
        if (items) {
            versions.push_back(std::move(*items));
        } else {
            // A damaged board is never written over; git's markers are the one damage that can
            // be mended, when both sides are boards.
            auto const sides = split_git_conflict(*text);
            // The error of the first parse is the one reported, not the splitter's, since the text
            // offers no two sides to try.
            if (!sides || !*sides)
                return fail(items.error());
            versions.push_back(TRY(parse_side(path, (*sides)->first)));
            versions.push_back(TRY(parse_side(path, (*sides)->second)));
            board.changed = true;
        }
    }
    for (auto const& copy : board_copies(path)) {
        auto const copy_text = platform::read_regular_file(copy);
        // A copy skipped here or below never enters merged_copies, so store_settled does not
        // remove it.
        if (!copy_text || !*copy_text)
            continue;
        auto items = parse_board_items(**copy_text);
        if (!items)
            continue;
        versions.push_back(std::move(*items));
        board.merged_copies.push_back(copy);
    }
    if (versions.empty())
        return board;
    if (versions.size() == 1 && !board.changed) {
        board.items = std::move(versions.front());
        return board;
    }
    board.items = merge_boards(versions);
    // Whole texts are compared, so copies that add nothing cause no rewrite.
    board.changed = !text || format_board_items(board.items) != *text;
    return board;
}

Result<void> store_settled(const fs::path& path, const SettledBoard& board) {
    if (board.changed)
        TRY(platform::write_file_atomic(path, format_board_items(board.items)));
    for (auto const& copy : board.merged_copies) {
        std::error_code ec;
        // A failed removal is ignored: the copy stays and needs_settling finds it again.
        fs::remove(copy, ec);
    }
    return {};
}

Result<void> settle_board(const fs::path& path) {
    if (!needs_settling(path))
        return {};
    auto lock = TRY(platform::FileLock::acquire(path.parent_path() / kLockFileName));
    // Another process may have settled the board between the check and the lock, so everything is
    // read anew under the lock.
    auto const board = TRY(read_settled(path));
    return store_settled(path, board);
}

bool settle_board_copy(const fs::path& root, const fs::path& path) {
    // Exactly a project folder and a file name below the root.
    std::vector<fs::path> parts;
    // Works on the path text alone: root "/data" and path "/data/proj/x" give "proj" and "x". A
    // path outside the root gives ".." or no parts and is refused.
    for (auto const& part : path.lexically_normal().lexically_relative(root.lexically_normal())) {
        if (part == ".." || part.empty() || part == ".")
            return false;
        parts.push_back(part);
    }
    if (parts.size() != 2 || !is_board_copy_name(parts[1].native()))
        return false;
    (void)settle_board(path.parent_path() / kBoardName);
    return true;
}

} // namespace quietpad::tasks
