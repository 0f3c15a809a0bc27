/*
 * Tests the board commands and the sync that moves task cards according to logged entries, all on
 * real files under a temporary home. Helpers put cards and entries into the store, a command or
 * sync runs, and the board is read back from the store to see what was kept. The sync takes
 * entries from the newest day to the oldest and asks a matcher about each, offering the cards
 * still open; a match moves a card and so changes what the next question offers. The matcher is
 * first a scripted fake that records its questions, then the real one talking to a local model
 * server. That second group depends on the config naming the server before the sync starts.
 */
#include "commands/dispatcher.h"
#include "commands/task_commands.h"
#include "storage/data_root.h"
#include "storage/sessions.h"
#include "storage/settings.h"
#include "support/fake_model_server.h"
#include "support/temp_home.h"
#include "tasks/task_json.h"
#include "tasks/task_store.h"

#include <gtest/gtest.h>
#include <map>

namespace quietpad::commands {
namespace {

using tasks::TaskCard;
namespace fs = std::filesystem;
using testing::TempHome;

class TaskCommands : public TempHome {
protected:
    // The card is created with the manual source, so a later "ai" on it can only come from a sync
    // or an explicit move.
    TaskCard add(const std::string& project, const std::string& title,
                 const std::string& column = "todo") {
        auto card = tasks::create_task(project, {.title = title,
                                                 .description = "",
                                                 .tag = "task",
                                                 .column = column,
                                                 .source = tasks::Source::Manual});
        // ASSERT cannot be used in a function that returns a value, so a failure is recorded here
        // and the test goes on with an empty card.
        EXPECT_TRUE(card) << card.error();
        return card.value_or(TaskCard{});
    }
    // Reads through the task store and not through the command under test, so the checks see what
    // was stored.
    std::vector<TaskCard> board(const std::string& project = "demo") {
        auto cards = tasks::list_tasks(project);
        EXPECT_TRUE(cards) << cards.error();
        return cards.value_or(std::vector<TaskCard>{});
    }
    // Entries with the same date land in the same session of project demo, in the order of the
    // calls. The sync later presents the title as the subject and the summary as the diff.
    void log(const std::string& date, const std::string& title, const std::string& summary = "") {
        auto entry = storage::write_entry(
            storage::data_root().value(), storage::settings::machine_id().value(),
            {"demo", date, "session-01", {"note", title, summary}, std::nullopt});
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but
        // continues.
        ASSERT_TRUE(entry) << entry.error();
    }
};

// The page's board commands, as the page calls them.
TEST_F(TaskCommands, WindowChangesCarryTheManualSource) {
    state::Application app;
    Dispatcher dispatcher{app};
    auto const created = dispatcher.call("create_task", {{"project", "demo"},
                                                         {"title", "Fix"},
                                                         {"description", "why"},
                                                         {"tag", "bug"},
                                                         {"column", "doing"}});
    ASSERT_TRUE(created) << created.error();
    EXPECT_EQ((*created)["source"], "manual");
    EXPECT_EQ((*created)["column"], "doing");
    std::string const id = (*created)["id"];
    // Comparing the dumped text also compares the order of the members, which the page receives
    // exactly as the store's own conversion writes them.
    EXPECT_EQ(created->dump(), tasks::to_json(board().at(0)).dump());

    // Turns the source to "ai" first. Without this step the "manual" checked below could simply be
    // left over from the creation.
    ASSERT_TRUE(tasks::move_task("demo", id, tasks::Column::Todo, tasks::Source::Ai));
    auto const moved =
        dispatcher.call("move_task", {{"project", "demo"}, {"id", id}, {"column", "done"}});
    ASSERT_TRUE(moved) << moved.error();
    EXPECT_TRUE(moved->is_null());
    EXPECT_EQ(board().at(0).source, "manual");
    EXPECT_EQ(board().at(0).column, "done");

    // Takes the id as a parameter so that the same request can be sent for an existing card and
    // for an unknown one. It carries no column, so an update must leave the card where it is.
    auto update = [&](const std::string& card) {
        return dispatcher.call("update_task", {{"project", "demo"},
                                               {"id", card},
                                               {"title", "Fixed"},
                                               {"description", ""},
                                               {"tag", "chore"}});
    };
    ASSERT_TRUE(update(id));
    EXPECT_EQ(board().at(0).title, "Fixed");
    EXPECT_EQ(board().at(0).column, "done");

    auto const missing = update("task-0");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "No task with id task-0");

    auto const listed = dispatcher.call("list_tasks", {{"project", "demo"}});
    ASSERT_TRUE(listed) << listed.error();
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ((*listed)[0]["title"], "Fixed");

    ASSERT_TRUE(dispatcher.call("delete_task", {{"project", "demo"}, {"id", id}}));
    EXPECT_TRUE(board().empty());
}

TEST_F(TaskCommands, ListAllTasksPairsEveryCardWithItsProject) {
    auto const a1 = add("alpha", "one");
    auto const a2 = add("alpha", "two");
    auto const b1 = add("beta", "three");
    // A project folder without a board and a plain file beside the projects must add no card and
    // cause no error.
    ASSERT_TRUE(fs::create_directories(default_root() / "no-board"));
    write(default_root() / "notes.txt", "a plain file");

    auto const all = list_all_tasks();
    ASSERT_TRUE(all) << all.error();
    ASSERT_EQ(all->size(), 3u);
    // Grouping by project keeps the test independent of the order in which projects are listed,
    // while the order of cards within a project is still checked.
    std::map<std::string, std::vector<std::string>> titles;
    for (auto const& item : *all)
        titles[item.project].push_back(item.card.title);
    EXPECT_EQ(titles["alpha"], (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(titles["beta"], (std::vector<std::string>{"three"}));

    // A card travels as a two-element array, project first and card second, not as an object with
    // named members.
    OrderedJson const pair = to_json(all->front());
    ASSERT_TRUE(pair.is_array());
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0], all->front().project);
    EXPECT_EQ(pair[1]["id"], all->front().card.id);
    // The first key is checked because the card object keeps its insertion order, with id leading.
    EXPECT_EQ(pair[1].begin().key(), "id");
}

TEST_F(TaskCommands, ListAllTasksFailsAsAWholeOnOneDamagedBoard) {
    add("alpha", "one");
    // The board of alpha is readable, yet its card must not come back as a partial result: one
    // board that does not parse turns the whole answer into an error.
    write(default_root() / "broken" / "tasks.json", "[{]");
    auto const all = list_all_tasks();
    ASSERT_FALSE(all);
    EXPECT_NE(all.error().find("parse error"), std::string::npos) << all.error();
}

TEST_F(TaskCommands, ListAllTasksOnAMissingDataRootIsEmpty) {
    // The path is pasted into the JSON text without escaping, which works as long as it holds no
    // quote or backslash. The folder gone is never created.
    write_config_text(R"({"dataRoot": ")" + (home() / "gone").string() + R"("})");
    auto const all = list_all_tasks();
    ASSERT_TRUE(all) << all.error();
    EXPECT_TRUE(all->empty());
}

// A matcher that records what it was offered and answers from a script.
struct FakeMatcher {
    // Holds copies, because the list and the views passed to the matcher need not outlive the
    // call, while the tests inspect the records after the sync has returned.
    struct Call {
        std::vector<std::string> offered;
        std::string subject;
        std::optional<std::string> diff;
    };
    std::vector<Call> calls;
    // By default no entry matches a card, so a test that sets no script sees every question
    // without any card moving.
    std::function<std::optional<ai::TaskMatchResult>(const Call&)> answer = [](auto const&) {
        return std::nullopt;
    };

    // The returned function keeps a pointer to this object, so the fake must outlive the sync that
    // uses it.
    CardMatcher matcher() {
        return [this](const std::vector<TaskCard>& open, std::string_view subject,
                      std::optional<std::string_view> diff) {
            Call call{
                {}, std::string(subject), diff ? std::optional<std::string>(*diff) : std::nullopt};
            for (auto const& card : open)
                call.offered.push_back(card.id);
            // Recorded before the script runs, so the script gets the stored record. It must not
            // add to calls itself, since growing the vector would invalidate that reference.
            calls.push_back(call);
            return answer(calls.back());
        };
    }
};

TEST_F(TaskCommands, SyncWithNoOpenCardReadsNothing) {
    // The only card is already done. The entry logged next shows that it is the lack of open
    // cards, not of entries, that keeps the matcher from being asked.
    add("demo", "shipped", "done");
    log("2026-01-01", "an entry");
    FakeMatcher fake;
    auto const moved = sync_board_with_ai("demo", fake.matcher());
    ASSERT_TRUE(moved) << moved.error();
    EXPECT_EQ(*moved, 0u);
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(TaskCommands, SyncOffersEntriesOfTheFourteenNewestDaysNewestFirst) {
    auto const card = add("demo", "open", "review");
    for (int day = 1; day <= 20; ++day) {
        char date[16];
        // The zero padding keeps the day names in date order when they are sorted as text:
        // 2026-01-07 comes before 2026-01-20.
        std::snprintf(date, sizeof date, "2026-01-%02d", day);
        log(date, std::string("entry of ") + date, "summary");
    }
    // A folder made by hand that no session address accepts holds no entries.
    ASSERT_TRUE(fs::create_directories(default_root() / "demo" / "2026-01-20" / "scratch"));

    FakeMatcher fake;
    auto const moved = sync_board_with_ai("demo", fake.matcher());
    ASSERT_TRUE(moved) << moved.error();
    EXPECT_EQ(*moved, 0u);
    // Of the days 1 to 20 the newest fourteen are 20 down to 7, with one entry each. The first
    // question is therefore about the 20th and the last about the 7th; the entries of days 1 to 6
    // are not offered.
    ASSERT_EQ(fake.calls.size(), kSyncDays);
    EXPECT_EQ(fake.calls.front().subject, "entry of 2026-01-20");
    EXPECT_EQ(fake.calls.back().subject, "entry of 2026-01-07");
    EXPECT_EQ(fake.calls.front().diff, std::optional<std::string>("summary"));
    // A card in a column outside the board's three still counts as open.
    EXPECT_EQ(fake.calls.front().offered, std::vector<std::string>{card.id});
}

TEST_F(TaskCommands, SyncMovesMatchedCardsAndStopsOfferingFinishedOnes) {
    auto const first = add("demo", "first");
    auto const second = add("demo", "second");
    log("2026-02-01", "works on first");
    log("2026-02-01", "finishes first");
    log("2026-02-01", "unrelated");
    log("2026-02-02", "empty summary");

    FakeMatcher fake;
    // The return type is spelled out because the branches return a match or nullopt, from which a
    // lambda cannot deduce one type.
    fake.answer = [&](const FakeMatcher::Call& call) -> std::optional<ai::TaskMatchResult> {
        if (call.subject == "works on first")
            return ai::TaskMatchResult{first.id, tasks::Column::Doing};
        if (call.subject == "finishes first")
            return ai::TaskMatchResult{first.id, tasks::Column::Done};
        if (call.subject == "unrelated")
            return ai::TaskMatchResult{"task-gone",
                                       tasks::Column::Done}; // a failed move is skipped
        return std::nullopt;
    };
    auto const moved = sync_board_with_ai("demo", fake.matcher());
    ASSERT_TRUE(moved) << moved.error();
    EXPECT_EQ(*moved, 2u);

    ASSERT_EQ(fake.calls.size(), 4u);
    // The newer day comes first, but within 2026-02-01 the entries follow the order they were
    // logged. That order matters: taken backwards, the first card would end in doing instead of
    // done.
    EXPECT_EQ(fake.calls[0].subject, "empty summary");
    EXPECT_EQ(fake.calls[0].diff, std::optional<std::string>(""));
    EXPECT_EQ(fake.calls[3].subject, "unrelated");
    // By the fourth question the first card is done and has left the offer, although the script
    // still knows its id.
    EXPECT_EQ(fake.calls[3].offered, std::vector<std::string>{second.id});

    auto const cards = board();
    EXPECT_EQ(cards[0].column, "done");
    EXPECT_EQ(cards[0].source, "ai");
    EXPECT_EQ(cards[1].column, "todo");
    EXPECT_EQ(cards[1].source, "manual");
}

TEST_F(TaskCommands, SyncEndsOnceNoCardIsOpen) {
    auto const only = add("demo", "only");
    log("2026-03-01", "a");
    log("2026-03-01", "b");
    FakeMatcher fake;
    // The script would match the second entry as well, so a single recorded call proves that the
    // sync stopped after the first one emptied the offer.
    fake.answer = [&](auto const&) { return ai::TaskMatchResult{only.id, tasks::Column::Done}; };
    auto const moved = sync_board_with_ai("demo", fake.matcher());
    ASSERT_TRUE(moved) << moved.error();
    EXPECT_EQ(*moved, 1u);
    EXPECT_EQ(fake.calls.size(), 1u);
}

TEST_F(TaskCommands, SyncReportsBoardErrorsAndAnEmptyLogMovesNothing) {
    add("demo", "open");
    FakeMatcher fake;
    // The card is open but nothing has been logged, which is a success with zero moves and not an
    // error.
    auto const empty = sync_board_with_ai("demo", fake.matcher());
    ASSERT_TRUE(empty) << empty.error();
    EXPECT_EQ(*empty, 0u);

    // Overwrites the board created above, so the same project now fails to read and the sync has
    // to pass the parse error on.
    write(default_root() / "demo" / "tasks.json", "not json");
    auto const damaged = sync_board_with_ai("demo", fake.matcher());
    ASSERT_FALSE(damaged);
    EXPECT_NE(damaged.error().find("parse error"), std::string::npos);

    // The name would lead out of the data root; it is refused with its own error.
    auto const bad_name = sync_board_with_ai("../demo", fake.matcher());
    ASSERT_FALSE(bad_name);
    EXPECT_TRUE(bad_name.error().starts_with("Invalid project name"));
    EXPECT_TRUE(fake.calls.empty());
}

// The sync with the real matcher, against a model server on 127.0.0.1.
class TaskSyncWithModel : public TaskCommands {
protected:
    // A member, so each test starts with its own server, its own request count and no replies left
    // from another test.
    testing::FakeModelServer server;

    // Has to run before the sync. The address is known only once the server exists, so it is put
    // into the config text here.
    void configure_model() {
        write_config_text(R"({"ai": {"endpoint": ")" + server.base_url() +
                          R"(", "model": "local"}})");
    }
    /// The user message of each request, in order.
    std::vector<std::string> user_messages() const {
        // The element at index 1 of messages is the user message. A body that does not parse is
        // recorded as a failure and left out, so the list can then be shorter than the number of
        // requests.
        std::vector<std::string> out;
        for (auto const& request : server.requests()) {
            auto body = parse_json(request.body);
            EXPECT_TRUE(body) << request.body;
            if (body)
                out.push_back((*body)["messages"][1]["content"].get<std::string>());
        }
        return out;
    }
};

TEST_F(TaskSyncWithModel, MovesTheNamedCardAndOffersOnlyWhatIsStillOpen) {
    configure_model();
    auto const login = add("demo", "Fix login");
    auto const docs = add("demo", "Write docs", "doing");
    log("2026-04-01", "Repair the login form", "checked the session cookie");
    log("2026-04-01", "Tidy up");
    // The queued reply answers the first request and the one given to set_reply answers the
    // request after it. The JSON sits inside a code fence, which the matcher has to unwrap.
    server.push_reply(testing::FakeReply::content("```json\n{\"taskId\": \"" + login.id +
                                                  "\", \"column\": \"done\"}\n```"));
    server.set_reply(testing::FakeReply::content(R"({"taskId": "", "column": ""})"));

    auto const moved = sync_board_with_ai("demo");
    ASSERT_TRUE(moved) << moved.error();
    EXPECT_EQ(*moved, 1u);
    auto const cards = board();
    EXPECT_EQ(cards[0].column, "done");
    EXPECT_EQ(cards[0].source, "ai");
    EXPECT_EQ(cards[1].column, "doing");
    EXPECT_EQ(cards[1].source, "manual");

    auto const messages = user_messages();
    ASSERT_EQ(messages.size(), 2u);
    // Fixes the whole prompt text: the open cards in board order with their current columns, then
    // the entry's title as the commit subject and its summary as the diff.
    EXPECT_EQ(messages[0], "Open task cards:\n- id: " + login.id +
                               ", column: todo, title: Fix login, description: \n- id: " + docs.id +
                               ", column: doing, title: Write docs, description: \n\n"
                               "Commit subject: Repair the login form\n\n"
                               "Diff:\n```diff\nchecked the session cookie\n```");
    // The first reply moved the login card to done, so the second request must be built from the
    // board as it is now and not from the list read at the start.
    EXPECT_EQ(messages[1].find(login.id), std::string::npos);
    EXPECT_NE(messages[1].find("Commit subject: Tidy up"), std::string::npos);
}

TEST_F(TaskSyncWithModel, RepliesThatNameNoOpenCardOrNoBoardColumnMoveNothing) {
    configure_model();
    auto const open = add("demo", "open");
    auto const done = add("demo", "finished", "done");
    // Five replies that must be ignored, in order: a card already done, a column in the wrong
    // case, a column the board does not have, an unknown id, and JSON with prose in front of it.
    // Every element is a std::string, since a bare literal among them would break the deduction of
    // the list.
    for (std::string const& reply : {R"({"taskId": ")" + done.id + R"(", "column": "done"})",
                                     R"({"taskId": ")" + open.id + R"(", "column": "Done"})",
                                     R"({"taskId": ")" + open.id + R"(", "column": "review"})",
                                     std::string(R"({"taskId": "task-1", "column": "doing"})"),
                                     "Sure! "
                                     R"({"taskId": ")" +
                                         open.id + R"(", "column": "doing"})"}) {
        // One reply is queued for each entry logged, so the five entries use up the five replies.
        server.push_reply(testing::FakeReply::content(reply));
        log("2026-04-02", "entry");
    }
    auto const moved = sync_board_with_ai("demo");
    ASSERT_TRUE(moved) << moved.error();
    EXPECT_EQ(*moved, 0u);
    // All five questions were asked, so an unusable reply neither ends the sync nor makes it ask
    // again.
    EXPECT_EQ(server.request_count(), 5u);
    EXPECT_EQ(board()[0].column, "todo");
    // The unchanged time shows that the card was not rewritten at all, which the column alone
    // could not tell.
    EXPECT_EQ(board()[0].updated_at, open.updated_at);
}

TEST_F(TaskSyncWithModel, WithoutAModelNothingIsAskedAndNothingMoves) {
    add("demo", "open");
    // With an open card and an entry both present, the missing model setting is the one thing left
    // that can keep the sync from asking. The server is there, but configure_model was not called.
    log("2026-04-03", "entry");
    auto const moved = sync_board_with_ai("demo");
    ASSERT_TRUE(moved) << moved.error();
    EXPECT_EQ(*moved, 0u);
    EXPECT_EQ(server.request_count(), 0u);
}

} // namespace
} // namespace quietpad::commands
