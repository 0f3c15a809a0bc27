#include "tasks/task_store.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "redact/scrubber.h"
#include "storage/data_root.h"
#include "storage/sessions.h"
#include "tasks/task_json.h"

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

Result<void> store(const fs::path& path, const std::vector<TaskCard>& cards) {
    return platform::write_file_atomic(path, format_board(cards));
}

// A board opened for a change: the lock is held until this goes out of scope, so the read, the
// change in memory and the write form one step that no other writer can interleave with.
struct LockedBoard {
    fs::path path;
    platform::FileLock lock;
    std::vector<TaskCard> cards;
};

Result<LockedBoard> open_for_change(const fs::path& path) {
    TRY(make_folder(path.parent_path()));
    auto lock = TRY(platform::FileLock::acquire(path.parent_path() / kLockFileName));
    // Reading after the lock is taken sees every change finished before; a damaged board stops
    // the change here, before anything is written.
    auto cards = TRY(read_board(path));
    return LockedBoard{path, std::move(lock), std::move(cards)};
}

// Applies `change` to the first card with the id under the lock. A project without a folder has
// no cards, so the lookup fails without creating anything.
template <class Change>
Result<void> change_card(std::string_view project, std::string_view id, Change change) {
    auto path = TRY(tasks_path(project));
    std::error_code ec;
    if (!fs::is_directory(path.parent_path(), ec))
        return fail(no_task(id));
    auto board = TRY(open_for_change(path));
    for (auto& card : board.cards) {
        if (card.id == id) {
            change(card);
            card.updated_at = now_text();
            return store(board.path, board.cards);
        }
    }
    return fail(no_task(id));
}

} // namespace

Result<fs::path> tasks_path(std::string_view project) {
    auto root = TRY(storage::data_root());
    auto dir = TRY(storage::project_dir_in(root, project));
    return dir / kBoardFileName;
}

Result<std::vector<TaskCard>> read_board(const fs::path& path) {
    auto text = TRY(platform::read_regular_file(path));
    if (!text)
        return std::vector<TaskCard>{};
    return parse_board(*text);
}

Result<std::vector<TaskCard>> list_tasks(std::string_view project) {
    auto path = TRY(tasks_path(project));
    return read_board(path);
}

Result<TaskCard> create_task(std::string_view project, std::string_view title,
                             std::string_view description, std::string_view tag,
                             std::string_view column, std::string_view source) {
    auto path = TRY(tasks_path(project));
    auto board = TRY(open_for_change(path));

    auto const now = std::chrono::system_clock::now();
    std::string const created = platform::rfc3339_utc(now);
    // Ids name cards for moves and deletes, so they must stay unique even when several
    // processes create cards within one millisecond: under the lock, a taken millisecond value
    // moves on to the next free one.
    std::unordered_set<std::string_view> taken;
    for (auto const& card : board.cards)
        taken.insert(card.id);
    std::int64_t millis = platform::unix_millis(now);
    std::string id = "task-" + std::to_string(millis);
    while (taken.contains(id))
        id = "task-" + std::to_string(++millis);

    CardTexts clean;
    TaskCard card{std::move(id),
                  clean(title),
                  clean(description),
                  clean(tag),
                  std::string(column),
                  std::string(source),
                  created,
                  created};
    board.cards.push_back(card);
    TRY(store(board.path, board.cards));
    return card;
}

Result<void> move_task(std::string_view project, std::string_view id, std::string_view column,
                       std::string_view source) {
    return change_card(project, id, [&](TaskCard& card) {
        card.column = column;
        card.source = source;
    });
}

Result<void> update_task(std::string_view project, std::string_view id, std::string_view title,
                         std::string_view description, std::string_view tag) {
    CardTexts clean;
    return change_card(project, id, [&](TaskCard& card) {
        card.title = clean(title);
        card.description = clean(description);
        card.tag = clean(tag);
    });
}

Result<void> edit_task(std::string_view project, std::string_view id, const CardEdit& edit) {
    CardTexts clean;
    return change_card(project, id, [&](TaskCard& card) {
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
    std::erase_if(board.cards, [&](const TaskCard& card) { return card.id == id; });
    return store(board.path, board.cards);
}

Result<void> write_tasks(std::string_view project, const std::vector<TaskCard>& cards) {
    auto path = TRY(tasks_path(project));
    TRY(make_folder(path.parent_path()));
    auto lock = TRY(platform::FileLock::acquire(path.parent_path() / kLockFileName));
    return store(path, cards);
}

} // namespace quietpad::tasks
