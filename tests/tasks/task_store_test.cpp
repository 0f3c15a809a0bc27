/*
 * Runs the task store's create, move, update, edit, delete and replace calls on real board files
 * and checks both the returned results and what is on disk afterwards. Most tests seed a board
 * through the fixture or `write_tasks`, make a change, then load the board again through
 * `list_tasks`, so a change counts only once it has been saved. Where a call must leave the board
 * alone, the file's raw text is compared before and after, which also catches a rewrite that
 * merely reformats it.
 */
#include "platform/clock.h"
#include "support/temp_home.h"
#include "tasks/task_json.h"
#include "tasks/task_store.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <thread>

namespace quietpad::tasks {
namespace {

using testing::TempHome;

// An absent optional leaves that member of the card as it is, while an empty string is a real
// value that clears it. Callers therefore pass `std::nullopt`, not "", for what must stay.
CardEdit edit_of(std::optional<std::string> title, std::optional<std::string> description,
                 std::optional<std::string> tag) {
    CardEdit edit;
    edit.title = std::move(title);
    edit.description = std::move(description);
    edit.tag = std::move(tag);
    return edit;
}

class TaskStore : public TempHome {
protected:
    fs::path board(const std::string& project) const {
        return default_root() / project / "tasks.json";
    }
    // Uses EXPECT, since gtest's ASSERT macros return without a value and cannot stand in a
    // function that returns a card. After a failure the test is marked failed but goes on with an
    // empty card.
    TaskCard add(const std::string& title, const std::string& project = "demo") {
        auto card = create_task(project, {.title = title,
                                          .description = "",
                                          .tag = "task",
                                          .column = "todo",
                                          .source = tasks::Source::Cli});
        EXPECT_TRUE(card) << card.error();
        return card.value_or(TaskCard{});
    }
    // Reads the board anew on each call, so the vector is a snapshot: after another change the
    // test must call this again. A failed listing is recorded and gives an empty vector.
    std::vector<TaskCard> cards(const std::string& project = "demo") {
        auto listed = list_tasks(project);
        EXPECT_TRUE(listed) << listed.error();
        return listed.value_or(std::vector<TaskCard>{});
    }
};

// Matches the whole text: seconds alone or a fraction of exactly 3, 6 or 9 digits, always with the
// offset written "+00:00". "2026-01-01T00:00:00.123+00:00" passes; the same time ending in "Z"
// does not.
bool is_utc_time(const std::string& text) {
    static const std::regex kPattern(
        R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00)");
    return std::regex_match(text, kPattern);
}

TEST_F(TaskStore, FirstCardCreatesTheProjectFolderAndAOneCardBoard) {
    // The clock is read on both sides of the creation, so the id's milliseconds must lie between
    // the two readings. This holds because the project is new and no earlier card can push the id
    // past the current time.
    auto const before = platform::unix_millis(std::chrono::system_clock::now());
    auto card = create_task("demo", {.title = "Fix login",
                                     .description = "the form",
                                     .tag = "bug",
                                     .column = "doing",
                                     .source = tasks::Source::Manual});
    auto const after = platform::unix_millis(std::chrono::system_clock::now());
    ASSERT_TRUE(card) << card.error();

    ASSERT_TRUE(card->id.starts_with("task-"));
    // Skips the five characters of "task-", so "task-1234" gives 1234. The prefix is asserted
    // first because `substr(5)` throws on a shorter text.
    auto const millis = std::stoll(card->id.substr(5));
    EXPECT_GE(millis, before);
    EXPECT_LE(millis, after);
    EXPECT_TRUE(is_utc_time(card->created_at)) << card->created_at;
    EXPECT_EQ(card->updated_at, card->created_at);
    EXPECT_EQ(card->title, "Fix login");
    EXPECT_EQ(card->description, "the form");
    EXPECT_EQ(card->tag, "bug");
    EXPECT_EQ(card->column, "doing");
    EXPECT_EQ(card->source, "manual");

    // Ties the returned card to the file: the board must be byte for byte what formatting that one
    // card gives.
    EXPECT_EQ(read(board("demo")), format_board({*card}));
}

TEST_F(TaskStore, CardsCreatedInQuickSuccessionKeepDistinctIdsInCreationOrder) {
    std::vector<std::string> titles;
    // Collects the ids that creation returned. Several of the 40 creations can fall within one
    // millisecond, so the clock alone would not keep their ids apart.
    for (int i = 0; i < 40; ++i)
        titles.push_back(add("card " + std::to_string(i)).id);
    // The set drops repeats, so its size equals the vector's only when no id was handed out twice.
    std::set<std::string> const distinct(titles.begin(), titles.end());
    EXPECT_EQ(distinct.size(), titles.size());

    auto const listed = cards();
    ASSERT_EQ(listed.size(), 40u);
    for (std::size_t i = 0; i < listed.size(); ++i)
        EXPECT_EQ(listed[i].title, "card " + std::to_string(i));
}

TEST_F(TaskStore, IdTakenByAHandMadeCardMovesToTheNextFreeMillisecond) {
    // Cards stamped a little into the future take the ids the next creation would pick.
    auto const now = platform::unix_millis(std::chrono::system_clock::now());
    std::vector<TaskCard> future;
    // Occupies every id from `now` to `now + 1999`, 2000 cards in all.
    for (std::int64_t ms = now; ms < now + 2000; ++ms)
        future.push_back({"task-" + std::to_string(ms), "f", "", "task", "todo", "cli", "", ""});
    ASSERT_TRUE(write_tasks("demo", future));

    auto const card = add("new");
    // The bound holds however slow the test runs: within the two seconds the first free id is `now
    // + 2000`, and later the clock itself has passed that point.
    EXPECT_GE(std::stoll(card.id.substr(5)), now + 2000);
    EXPECT_EQ(cards().size(), 2001u);
}

TEST_F(TaskStore, MoveAndUpdateChangeOnlyTheirMembers) {
    auto const first = add("first");
    auto const second = add("second");

    // "review" is not one of the board's own columns, yet the store takes it and keeps the text as
    // given.
    ASSERT_TRUE(move_task("demo", second.id, "review", tasks::Source::Ai));
    auto after_move = cards();
    EXPECT_EQ(after_move[0].column, "todo");
    EXPECT_EQ(after_move[1].column, "review");
    EXPECT_EQ(after_move[1].source, "ai");
    EXPECT_EQ(after_move[1].title, "second");
    EXPECT_EQ(after_move[1].created_at, second.created_at);
    EXPECT_TRUE(is_utc_time(after_move[1].updated_at));

    // `update_task` sets title, description and tag together, so the empty title is written as an
    // empty title and does not mean "leave it".
    ASSERT_TRUE(update_task("demo", first.id, "", "more words", "chore"));
    auto after_update = cards();
    EXPECT_EQ(after_update[0].title, "");
    EXPECT_EQ(after_update[0].description, "more words");
    EXPECT_EQ(after_update[0].tag, "chore");
    EXPECT_EQ(after_update[0].column, "todo");
    EXPECT_EQ(after_update[0].source, "cli");
    EXPECT_EQ(after_update[1].column, "review");
}

// Two writers each edit one member of the same card at once: under the board's lock neither
// writes back a stale value of the other's member, so each member ends with its writer's last
// value. Left-out members stay; an unknown id fails without writing.
TEST_F(TaskStore, EditChangesOnlyTheGivenMembersUnderTheLock) {
    auto const card = add("First");
    // Moves the card away from the column and source it was created with, so an edit that reset
    // either would show in the checks below.
    ASSERT_TRUE(move_task("demo", card.id, "doing", tasks::Source::Ai));
    constexpr int kRounds = 40;
    // `make` turns the round's number into an edit. A failed ASSERT inside leaves only this
    // lambda, ending that writer's rounds while the other thread carries on.
    auto edit_many = [&](auto make) {
        for (int i = 0; i < kRounds; ++i) {
            auto const edited = edit_task("demo", card.id, make(std::to_string(i)));
            ASSERT_TRUE(edited) << edited.error();
        }
    };
    std::thread titles([&] {
        edit_many(
            [](const std::string& n) { return edit_of("t" + n, std::nullopt, std::nullopt); });
    });
    std::thread descriptions([&] {
        edit_many(
            [](const std::string& n) { return edit_of(std::nullopt, "d" + n, std::nullopt); });
    });
    // Both threads use locals of this test by reference and must be finished before the board is
    // read.
    titles.join();
    descriptions.join();
    auto after = cards().at(0);
    // The rounds count from 0, so the last values are "t39" and "d39".
    EXPECT_EQ(after.title, "t" + std::to_string(kRounds - 1));
    EXPECT_EQ(after.description, "d" + std::to_string(kRounds - 1));
    EXPECT_EQ(after.tag, "task");
    EXPECT_EQ(after.column, "doing");
    EXPECT_EQ(after.source, "ai");
    EXPECT_EQ(after.created_at, card.created_at);

    ASSERT_TRUE(edit_task("demo", card.id, edit_of(std::nullopt, "", "bug")));
    after = cards().at(0);
    EXPECT_EQ(after.title, "t" + std::to_string(kRounds - 1));
    EXPECT_EQ(after.description, "");
    EXPECT_EQ(after.tag, "bug");

    auto const before = read(board("demo"));
    auto const unknown = edit_task("demo", "task-9", edit_of("x", std::nullopt, std::nullopt));
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), "No task with id task-9");
    EXPECT_EQ(read(board("demo")), before);
}

TEST_F(TaskStore, MovingIntoTheSameColumnStillRefreshesSourceAndTime) {
    // A fixed time in the past makes sure that a refreshed `updated_at` differs, which two stamps
    // taken moments apart might not.
    std::vector<TaskCard> const old{{"task-1", "t", "", "task", "todo", "cli",
                                     "2020-01-01T00:00:00+00:00", "2020-01-01T00:00:00+00:00"}};
    ASSERT_TRUE(write_tasks("demo", old));
    ASSERT_TRUE(move_task("demo", "task-1", "todo", tasks::Source::Manual));
    auto const card = cards().at(0);
    EXPECT_EQ(card.source, "manual");
    EXPECT_NE(card.updated_at, old[0].updated_at);
    EXPECT_EQ(card.created_at, old[0].created_at);
}

TEST_F(TaskStore, UnknownIdFailsMoveAndUpdateWithoutWriting) {
    add("only");
    std::string const before = read(board("demo"));
    // Runs the same checks for both calls, first the move, then the update.
    for (bool moving : {true, false}) {
        auto const changed = moving ? move_task("demo", "task-9", "done", tasks::Source::Cli)
                                    : update_task("demo", "task-9", "t", "d", "bug");
        ASSERT_FALSE(changed);
        EXPECT_EQ(changed.error(), "No task with id task-9");
    }
    EXPECT_EQ(read(board("demo")), before);

    // A project that has nothing yet gets no folder from a failed move.
    auto const moved = move_task("ghost", "task-1", "done", tasks::Source::Cli);
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error(), "No task with id task-1");
    EXPECT_FALSE(fs::exists(default_root() / "ghost"));
}

TEST_F(TaskStore, DuplicateIdsOnAHandMadeBoardChangeTheFirstAndDeleteAll) {
    std::vector<TaskCard> const twins{
        {"task-5", "a", "", "task", "todo", "manual", "c", "u"},
        {"task-6", "b", "", "task", "todo", "manual", "c", "u"},
        {"task-5", "c", "", "task", "todo", "manual", "c", "u"},
    };
    ASSERT_TRUE(write_tasks("demo", twins));
    ASSERT_TRUE(move_task("demo", "task-5", "done", tasks::Source::Cli));
    auto moved = cards();
    EXPECT_EQ(moved[0].column, "done");
    EXPECT_EQ(moved[2].column, "todo");

    ASSERT_TRUE(delete_task("demo", "task-5"));
    auto const left = cards();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].title, "b");
}

// Deleting an id that is not there counts as success and still writes the board, unlike a move,
// which fails and creates nothing.
TEST_F(TaskStore, DeletingFromAProjectWithoutABoardWritesAnEmptyBoard) {
    ASSERT_TRUE(delete_task("fresh", "task-1"));
    EXPECT_EQ(read(board("fresh")), "[]");
    EXPECT_TRUE(cards("fresh").empty());
}

TEST_F(TaskStore, ExtraMembersOfAHandEditedBoardLoadAndGoAtTheNextWrite) {
    write(board("demo"), R"([{"id":"task-1","title":"t","description":"","tag":"task",
        "column":"todo","source":"cli","createdAt":"c","updatedAt":"u","colour":"red"}])");
    ASSERT_EQ(cards().size(), 1u);
    ASSERT_TRUE(move_task("demo", "task-1", "doing", tasks::Source::Cli));
    // A write formats the board from the loaded cards, which have no place for "colour", so the
    // member is gone after any change.
    EXPECT_EQ(read(board("demo")).find("colour"), std::string::npos);
}

TEST_F(TaskStore, DamagedBoardIsNeverOverwritten) {
    std::string const damaged = R"([{"id":"task-1","title":"no other members"}])";
    write(board("demo"), damaged);
    using Change = std::function<Result<void>()>;
    std::pair<const char*, Change> const changes[] = {
        {"create",
         []() -> Result<void> {
             auto card = create_task("demo", {.title = "t",
                                              .description = "",
                                              .tag = "task",
                                              .column = "todo",
                                              .source = tasks::Source::Cli});
             if (!card)
                 return fail(card.error());
             return {};
         }},
        {"move", [] { return move_task("demo", "task-1", "done", tasks::Source::Cli); }},
        {"update", [] { return update_task("demo", "task-1", "t", "", "bug"); }},
        {"delete", [] { return delete_task("demo", "task-1"); }},
    };
    for (auto const& [name, change] : changes) {
        SCOPED_TRACE(name);
        auto const result = change();
        ASSERT_FALSE(result);
        // Cards are counted from 1 in the message. The error comes from loading the board, so it
        // is the same for each change and is raised before anything is written.
        EXPECT_EQ(result.error(), "task card 1: missing member \"description\"");
        EXPECT_EQ(read(board("demo")), damaged);
    }
    auto const listed = list_tasks("demo");
    ASSERT_FALSE(listed);
    EXPECT_EQ(listed.error(), "task card 1: missing member \"description\"");
}

TEST_F(TaskStore, ProjectNamesThatAreNotOneFolderNameAreRefused) {
    // The root must exist beforehand, because `fs::is_empty` below reports an error for a missing
    // path.
    ASSERT_TRUE(fs::create_directories(default_root()));
    // A backslash is refused too, although Linux and macOS allow it in a file name.
    for (std::string const name : {"", ".", "..", "../escape", "a/b", "a\\b", "/tmp"}) {
        SCOPED_TRACE(name);
        auto const listed = list_tasks(name);
        ASSERT_FALSE(listed);
        EXPECT_TRUE(listed.error().starts_with("Invalid project name")) << listed.error();
        EXPECT_FALSE(create_task(name, {.title = "t",
                                        .description = "",
                                        .tag = "task",
                                        .column = "todo",
                                        .source = tasks::Source::Cli}));
        EXPECT_FALSE(delete_task(name, "task-1"));
        EXPECT_FALSE(write_tasks(name, {}));
    }
    EXPECT_TRUE(fs::is_empty(default_root()));
    // An empty root alone would not reveal a folder that "../escape" had made outside it.
    EXPECT_FALSE(fs::exists(desktop() / "escape"));
}

TEST_F(TaskStore, ABoardPathThatIsNoRegularFileReadsEmptyAndIsNotReplaced) {
    // Puts a directory where the board file belongs. Listing treats that as no board, but creating
    // a card must fail and leave the directory in place.
    ASSERT_TRUE(fs::create_directories(board("demo")));
    EXPECT_TRUE(cards().empty());
    auto const created = create_task("demo", {.title = "t",
                                              .description = "",
                                              .tag = "task",
                                              .column = "todo",
                                              .source = tasks::Source::Cli});
    ASSERT_FALSE(created);
    EXPECT_TRUE(fs::is_directory(board("demo")));
}

TEST_F(TaskStore, WriteTasksReplacesTheWholeBoardAndLeavesNoTemporaryFiles) {
    add("one");
    add("two");
    TaskCard const only{"task-7", "ünïcode ✓", "line\nbreak", "feature", "done", "ai", "c", "u"};
    ASSERT_TRUE(write_tasks("demo", {only}));
    auto const listed = cards();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].title, only.title);
    EXPECT_EQ(listed[0].description, only.description);

    // A set, because directory iteration has no fixed order. Comparing the full set of names makes
    // any leftover temporary file fail the test, while the lock file is expected to stay beside
    // the board.
    std::set<std::string> names;
    for (auto const& entry : fs::directory_iterator(default_root() / "demo"))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"tasks.json", std::string(kLockFileName)}));
}

} // namespace
} // namespace quietpad::tasks
