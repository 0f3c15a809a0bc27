#include "tasks/task_store.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "redact/scrubber.h"
#include "storage/data_root.h"
#include "storage/sessions.h"
#include "tasks/board_settle.h"
#include "tasks/task_json.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <system_error>
#include <unordered_set>
#include <utility>

namespace quietpad::tasks {
namespace {

constexpr std::string_view kBoardFileName = "tasks.json";

std::string now_text() {
    return platform::rfc3339_utc(std::chrono::system_clock::now());
}

std::string no_task(std::string_view id) {
    return "No task with id " + std::string(id);
}

Result<void> make_folder(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec)
        return fail(ec.message());
    return {};
}

// A card's texts come from people and agents who paste what they have at hand: secrets in them
// are replaced before the board is written, as in every entry.
struct CardTexts {
    redact::Scrubber scrubber = redact::Scrubber::from_settings();
    std::string operator()(std::string_view text) { return scrubber.scrub(text); }
    ~CardTexts() { scrubber.record(); }
};

// A board opened for a change: the lock is held until this goes out of scope, so the read, the
// change in memory and the write form one step that no other writer can interleave with. The
// cards are the live ones; the deleted ones and the conflict copies merged in are kept aside
// for the write.
struct LockedBoard {
    fs::path path;
    platform::FileLock lock;
    std::vector<TaskCard> cards;
    SettledBoard settled;
};

Result<LockedBoard> open_for_change(const fs::path& path) {
    TRY(make_folder(path.parent_path()));
    auto lock = TRY(platform::FileLock::acquire(path.parent_path() / kLockFileName));
    // Reading after the lock is taken sees every change finished before; a damaged board stops
    // the change here, before anything is written.
    auto settled = TRY(read_settled(path));
    auto cards = live_cards(settled.items);
    return LockedBoard{path, std::move(lock), std::move(cards), std::move(settled)};
}

// Writes the changed cards with the deletions remembered before, and `deleted` as new ones,
// then removes the conflict copies that were merged.
Result<void> store(LockedBoard& board, const std::vector<BoardItem>& deleted = {}) {
    std::vector<BoardItem> items;
    items.reserve(board.cards.size() + board.settled.items.size());
    for (auto const& card : board.cards)
        items.push_back({card, std::nullopt});
    for (auto const& item : board.settled.items) {
        bool const live = std::any_of(board.cards.begin(), board.cards.end(), [&](const auto& c) {
            return c.id == item.card.id && c.created_at == item.card.created_at;
        });
        if (item.deleted_at && !live)
            items.push_back(item);
    }
    items.insert(items.end(), deleted.begin(), deleted.end());
    board.settled.items = std::move(items);
    board.settled.changed = true;
    return store_settled(board.path, board.settled);
}

// Applies `change` to the first card with the id under the lock. A project without a folder has
// no cards, so the lookup fails without creating anything.
template <class Change>
Result<void> change_card(const fs::path& path, std::string_view id, Change change) {
    std::error_code ec;
    if (!fs::is_directory(path.parent_path(), ec))
        return fail(no_task(id));
    auto board = TRY(open_for_change(path));
    for (auto& card : board.cards) {
        if (card.id == id) {
            change(card);
            card.updated_at = now_text();
            return store(board);
        }
    }
    return fail(no_task(id));
}

} // namespace

Result<fs::path> board_file(const fs::path& root, std::string_view project) {
    auto dir = TRY(storage::project_dir(root, project));
    return dir / kBoardFileName;
}

Result<fs::path> tasks_path(std::string_view project) {
    return board_file(TRY(storage::data_root()), project);
}

Result<std::vector<TaskCard>> read_board(const fs::path& path) {
    // Conflict copies a sync engine left beside the board, and git's conflict markers in it, are
    // merged before the board is read, so that no reader sees one machine's cards alone.
    if (needs_settling(path))
        TRY(settle_board(path));
    auto text = TRY(platform::read_regular_file(path));
    if (!text)
        return std::vector<TaskCard>{};
    auto items = TRY(parse_board_items(*text));
    return live_cards(items);
}

Result<std::vector<TaskCard>> list_tasks(std::string_view project) {
    auto path = TRY(tasks_path(project));
    return read_board(path);
}

Result<TaskCard> create_task(std::string_view project, const NewCard& fields) {
    auto path = TRY(tasks_path(project));
    auto board = TRY(open_for_change(path));

    auto const now = std::chrono::system_clock::now();
    std::string const created = platform::rfc3339_utc(now);
    // Ids name cards for moves and deletes, so they must stay unique even when several
    // processes create cards within one millisecond: under the lock, a taken millisecond value
    // moves on to the next free one.
    std::unordered_set<std::string_view> taken;
    for (auto const& item : board.settled.items)
        taken.insert(item.card.id);
    std::int64_t millis = platform::unix_millis(now);
    std::string id = "task-" + std::to_string(millis);
    while (taken.contains(id))
        id = "task-" + std::to_string(++millis);

    CardTexts clean;
    TaskCard card{std::move(id),
                  clean(fields.title),
                  clean(fields.description),
                  clean(fields.tag),
                  std::string(fields.column),
                  std::string(source_name(fields.source)),
                  created,
                  created};
    board.cards.push_back(card);
    TRY(store(board));
    return card;
}

Result<void> move_task(std::string_view project, std::string_view id, std::string_view column,
                       Source source) {
    return move_card(TRY(tasks_path(project)), id, column, source);
}

Result<void> move_task(std::string_view project, std::string_view id, Column column,
                       Source source) {
    return move_task(project, id, column_name(column), source);
}

Result<void> move_card(const fs::path& board, std::string_view id, std::string_view column,
                       Source source) {
    return change_card(board, id, [&](TaskCard& card) {
        card.column = column;
        card.source = source_name(source);
    });
}

Result<void> update_task(std::string_view project, std::string_view id, std::string_view title,
                         std::string_view description, std::string_view tag) {
    CardTexts clean;
    return change_card(TRY(tasks_path(project)), id, [&](TaskCard& card) {
        card.title = clean(title);
        card.description = clean(description);
        card.tag = clean(tag);
    });
}

Result<void> edit_task(std::string_view project, std::string_view id, const CardEdit& edit) {
    CardTexts clean;
    return change_card(TRY(tasks_path(project)), id, [&](TaskCard& card) {
        if (edit.title)
            card.title = clean(*edit.title);
        if (edit.description)
            card.description = clean(*edit.description);
        if (edit.tag)
            card.tag = clean(*edit.tag);
    });
}

Result<void> delete_task(std::string_view project, std::string_view id) {
    auto path = TRY(tasks_path(project));
    auto board = TRY(open_for_change(path));
    // The deletion is remembered in the board, so that an older copy of it from another machine
    // does not bring the card back when the two are merged.
    std::string const now = now_text();
    std::vector<BoardItem> deleted;
    std::erase_if(board.cards, [&](const TaskCard& card) {
        if (card.id != id)
            return false;
        TaskCard gone = card;
        gone.column = kDeletedColumn;
        gone.updated_at = now;
        deleted.push_back({std::move(gone), now});
        return true;
    });
    return store(board, deleted);
}

Result<void> write_tasks(std::string_view project, const std::vector<TaskCard>& cards) {
    auto path = TRY(tasks_path(project));
    auto board = TRY(open_for_change(path));
    board.cards = cards;
    return store(board);
}

} // namespace quietpad::tasks
