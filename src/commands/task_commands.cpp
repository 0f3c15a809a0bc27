#include "commands/task_commands.h"

#include "platform/paths.h"
#include "storage/data_root.h"
#include "storage/sessions.h"
#include "tasks/task_json.h"
#include "tasks/task_store.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace quietpad::commands {

namespace fs = std::filesystem;

namespace {

std::vector<tasks::TaskCard> open_cards(std::vector<tasks::TaskCard> cards) {
    std::erase_if(cards,
                  [](const tasks::TaskCard& card) { return card.is_in(tasks::Column::Done); });
    return cards;
}

} // namespace

OrderedJson to_json(const ProjectTask& item) {
    return OrderedJson::array({item.project, tasks::to_json(item.card)});
}

Result<std::vector<ProjectTask>> list_all_tasks() {
    auto root = TRY(storage::data_root());
    std::vector<ProjectTask> out;
    std::error_code ec;
    if (!fs::is_directory(root, ec))
        return out;
    fs::directory_iterator it(root, ec);
    if (ec)
        return fail(ec.message());
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return fail(ec.message());
        // Kept apart from the listing's error code, so an item whose type cannot be read is
        // skipped instead of failing the call.
        std::error_code type_ec;
        if (!it->is_directory(type_ec))
            continue;
        // The board is read through the folder's real path, so a folder whose name is not valid
        // UTF-8 still shows its own cards; only the name shown is made valid.
        auto cards = TRY(tasks::read_board(it->path() / "tasks.json"));
        std::string const project = platform::display(it->path().filename());
        for (auto& card : cards)
            out.push_back({project, std::move(card)});
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops as if the
    // listing were complete; this check tells the two apart.
    if (ec)
        return fail(ec.message());
    return out;
}

namespace {

// Offers each entry of one session to `match` while the board at `board` has open cards, moving
// the card it names; answers false once no card is open.
Result<bool> sync_session(const fs::path& board, const std::vector<storage::SessionEntry>& entries,
                          const CardMatcher& match, std::size_t& moved) {
    for (auto const& entry : entries) {
        auto const open = open_cards(TRY(tasks::read_board(board)));
        if (open.empty())
            return false;
        auto const found = match(open, entry.title, std::string_view(entry.summary));
        if (found && tasks::move_card(board, found->task_id, tasks::column_name(found->column),
                                      tasks::Source::Ai))
            ++moved;
    }
    return true;
}

} // namespace

Result<std::size_t> sync_board_with_ai(const std::string& project, const CardMatcher& match) {
    auto const root = TRY(storage::data_root());
    auto const board = TRY(tasks::board_file(root, project));
    if (open_cards(TRY(tasks::read_board(board))).empty())
        return std::size_t{0};

    auto dates = TRY(storage::list_dates(root, project));
    if (dates.size() > kSyncDays)
        dates.resize(kSyncDays);

    std::size_t moved = 0;
    for (auto const& date : dates) {
        auto sessions = TRY(storage::list_sessions(root, project, date));
        for (auto const& session : sessions) {
            // A session folder made by hand can carry a name no session address accepts; it
            // holds no entries of the log, so it is passed over rather than failing the run.
            if (!storage::is_valid_session_id(session.session_id))
                continue;
            auto const entries =
                TRY(storage::read_session(root, project, date, session.session_id));
            if (!TRY(sync_session(board, entries, match, moved)))
                return moved;
        }
    }
    return moved;
}

// The lambda adapts the model call to CardMatcher; the replay itself is the overload above, which
// can run with any other matcher.
Result<std::size_t> sync_board_with_ai(const std::string& project) {
    return sync_board_with_ai(project,
                              [](const std::vector<tasks::TaskCard>& open, std::string_view subject,
                                 std::optional<std::string_view> diff) {
                                  return ai::match_commit_to_task(open, subject, diff);
                              });
}

} // namespace quietpad::commands
