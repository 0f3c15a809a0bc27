// Boards kept in a folder that a sync engine (or git) shares between machines: the versions the
// engine keeps apart are merged card by card, and deletions are remembered.
#include "support/temp_home.h"
#include "tasks/board_merge.h"
#include "tasks/board_settle.h"
#include "tasks/task_json.h"
#include "tasks/task_store.h"

#include <gtest/gtest.h>
#include <map>

namespace quietpad::tasks {
namespace {

using testing::TempHome;

TaskCard card(const std::string& id, const std::string& column, const std::string& updated,
              const std::string& title = "t") {
    return {id, title, "", "task", column, "cli", "2026-07-04T08:00:00+00:00", updated};
}

std::map<std::string, std::string> columns(const std::vector<TaskCard>& cards) {
    std::map<std::string, std::string> out;
    for (auto const& c : cards)
        out[c.id] = c.column;
    return out;
}

class BoardMerge : public TempHome {
protected:
    fs::path dir() const { return default_root() / "demo"; }
    void write_board(const std::string& name, const std::vector<TaskCard>& cards) const {
        write(dir() / name, format_board(cards));
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto const& e : fs::directory_iterator(dir()))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// The issue seen with a real pair: the board keeps one machine's version, the other machine's
// new cards and moves live in the copy. Every engine's naming is merged the same way.
TEST_F(BoardMerge, ConflictCopiesMergeByCardWithTheNewerChangeWinning) {
    for (const char* copy_name : {"tasks.sync-conflict-20260704-101500-ABCDEFG.json",
                                  "tasks (laptop's conflicted copy 2026-07-04).json",
                                  "tasks (conflicted copy 2026-07-04 101500).json"}) {
        SCOPED_TRACE(copy_name);
        fs::remove_all(dir());
        // Both had task-1 and task-2. This machine moved task-1 late and task-2 early; the
        // other moved task-2 later and created task-3.
        write_board("tasks.json", {card("task-1", "done", "2026-07-04T10:00:00+00:00"),
                                   card("task-2", "doing", "2026-07-04T09:00:00+00:00")});
        write_board(copy_name, {card("task-1", "doing", "2026-07-04T09:30:00.5+00:00"),
                                card("task-2", "done", "2026-07-04T09:00:00.25+00:00"),
                                card("task-3", "todo", "2026-07-04T09:10:00+00:00")});

        // The other machine's next move of its own card finds it.
        ASSERT_TRUE(move_task("demo", "task-3", "doing", tasks::Source::Cli));
        auto const cards = list_tasks("demo");
        ASSERT_TRUE(cards) << cards.error();
        EXPECT_EQ(columns(*cards),
                  (std::map<std::string, std::string>{
                      {"task-1", "done"}, {"task-2", "done"}, {"task-3", "doing"}}));
        EXPECT_EQ(names(), (std::vector<std::string>{"tasks.json", "tasks.json.lock"}));
    }
}

TEST_F(BoardMerge, ACardDeletedHereDoesNotComeBackFromAnOlderCopy) {
    write_board("tasks.json", {card("task-1", "todo", "2026-07-04T09:00:00+00:00"),
                               card("task-2", "todo", "2026-07-04T09:00:00+00:00")});
    ASSERT_TRUE(delete_task("demo", "task-1"));
    EXPECT_EQ(columns(list_tasks("demo").value()),
              (std::map<std::string, std::string>{{"task-2", "todo"}}));
    // What readers of earlier versions see: a complete card in a column of no board.
    auto const old_reader = parse_board(read(dir() / "tasks.json"));
    ASSERT_TRUE(old_reader) << old_reader.error();
    EXPECT_EQ(columns(*old_reader),
              (std::map<std::string, std::string>{{"task-1", "deleted"}, {"task-2", "todo"}}));

    // The other machine still had task-1 as it was, and moved task-2.
    write_board("tasks.sync-conflict-20260704-101500-ABCDEFG.json",
                {card("task-1", "todo", "2026-07-04T09:00:00+00:00"),
                 card("task-2", "done", "2026-07-04T09:05:00+00:00")});
    EXPECT_EQ(columns(list_tasks("demo").value()),
              (std::map<std::string, std::string>{{"task-2", "done"}}));
    // The deletion is still remembered for the next copy, and a new card never takes its id.
    EXPECT_NE(read(dir() / "tasks.json").find("\"deletedAt\""), std::string::npos);
    EXPECT_FALSE(move_task("demo", "task-1", "done", tasks::Source::Cli));
}

// Both machines merge the same versions to the same bytes, whichever they hold as the board,
// so their merged boards never conflict again.
TEST(BoardMergeOrder, TheSameVersionsMergeToTheSameBoardInAnyOrder) {
    std::vector<BoardItem> const here{
        {card("task-2", "doing", "2026-07-04T10:00:00+00:00"), {}},
        {card("task-1", "todo", "2026-07-04T10:00:00+00:00", "x"), {}}};
    std::vector<BoardItem> const there{
        {card("task-1", "done", "2026-07-04T10:00:00+00:00", "y"), {}},
        {card("task-3", "deleted", "2026-07-04T11:00:00+00:00"), "2026-07-04T11:00:00+00:00"}};
    auto const one = format_board_items(merge_boards({here, there}));
    auto const other = format_board_items(merge_boards({there, here}));
    EXPECT_EQ(one, other);
    auto const items = parse_board_items(one);
    ASSERT_TRUE(items) << items.error();
    ASSERT_EQ(items->size(), 3u);
    EXPECT_TRUE((*items)[2].deleted_at);
}

TEST_F(BoardMerge, GitConflictMarkersAreMergedOrRefusedWithoutWriting) {
    std::string const ours = format_board({card("task-1", "done", "2026-07-04T10:00:00+00:00")});
    std::string const theirs = format_board({card("task-1", "doing", "2026-07-04T09:00:00+00:00"),
                                             card("task-2", "todo", "2026-07-04T09:00:00+00:00")});
    std::string const both =
        "<<<<<<< HEAD\n" + ours + "\n=======\n" + theirs + "\n>>>>>>> origin/main\n";
    write(dir() / "tasks.json", both);
    auto const merged = list_tasks("demo");
    ASSERT_TRUE(merged) << merged.error();
    EXPECT_EQ(columns(*merged),
              (std::map<std::string, std::string>{{"task-1", "done"}, {"task-2", "todo"}}));

    // A side that is no board (git split a card across the markers) is refused, named, and
    // nothing is written over.
    std::string const split = "[\n<<<<<<< HEAD\n  {\"id\": \"task-1\"\n=======\n  {\"id\": "
                              "\"task-2\"\n>>>>>>> theirs\n]";
    write(dir() / "tasks.json", split);
    auto const refused = move_task("demo", "task-1", "done", tasks::Source::Cli);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("git conflict markers that cannot be merged"), std::string::npos)
        << refused.error();
    EXPECT_FALSE(list_tasks("demo"));
    EXPECT_EQ(read(dir() / "tasks.json"), split);
}

TEST_F(BoardMerge, ACopyThatIsNoBoardIsLeftAloneAndTheBoardStillReads) {
    write_board("tasks.json", {card("task-1", "todo", "2026-07-04T09:00:00+00:00")});
    write(dir() / "tasks.sync-conflict-20260704-101500-ABCDEFG.json", "[{\"id\": ");
    EXPECT_EQ(columns(list_tasks("demo").value()),
              (std::map<std::string, std::string>{{"task-1", "todo"}}));
    EXPECT_TRUE(fs::exists(dir() / "tasks.sync-conflict-20260704-101500-ABCDEFG.json"));
}

// The desktop's watch of the data root hands every changed path over: only a conflict copy
// directly in a project folder is merged into that project's board, and nothing else is touched.
TEST_F(BoardMerge, ACopyThatAppearsInAProjectFolderIsMergedAndNoOtherPath) {
    std::string const copy = "tasks.sync-conflict-20260704-101500-ABCDEFG.json";
    auto const root = default_root();
    write_board("tasks.json", {card("task-1", "todo", "2026-07-04T09:00:00+00:00")});
    write_board(copy, {card("task-1", "done", "2026-07-04T10:00:00+00:00")});
    write(dir() / "2026-07-04" / copy, "[]"); // not in a project folder itself

    struct Case {
        fs::path path;
        const char* why;
    };
    const Case kIgnored[] = {
        {dir() / "tasks.json", "the board itself"},
        {dir() / "notes.json", "no copy's name"},
        {dir() / "2026-07-04" / copy, "a day folder, not a project folder"},
        {root / copy, "the data root itself"},
        {root.parent_path() / "demo" / copy, "outside the data root"},
        {root / "demo" / ".." / copy, "outside a project folder once normal"},
    };
    auto const before = read(dir() / "tasks.json");
    for (auto const& c : kIgnored) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(settle_board_copy(root, c.path));
        EXPECT_EQ(read(dir() / "tasks.json"), before);
        EXPECT_TRUE(fs::exists(dir() / copy));
    }

    EXPECT_TRUE(settle_board_copy(root, dir() / copy));
    EXPECT_EQ(names(), (std::vector<std::string>{"2026-07-04", "tasks.json", "tasks.json.lock"}));
    EXPECT_EQ(columns(list_tasks("demo").value()),
              (std::map<std::string, std::string>{{"task-1", "done"}}));
}

} // namespace
} // namespace quietpad::tasks
