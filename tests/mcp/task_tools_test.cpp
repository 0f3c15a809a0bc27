// The task board tools against the real executable; the board is read back with the store.
#include "mcp/mcp_fixture.h"
#include "tasks/task_store.h"

namespace quietpad {
namespace {

class McpTaskToolsTest : public testing::McpTest {
protected:
    static std::vector<tasks::TaskCard> board(const std::string& project) {
        auto cards = tasks::list_tasks(project);
        EXPECT_TRUE(cards) << cards.error();
        return cards.value_or(std::vector<tasks::TaskCard>{});
    }

    static bool holds(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
};

TEST_F(McpTaskToolsTest, CreateMoveUpdateAndListGoThroughTheBoardWithTheAgentsSource) {
    auto server = start();
    std::string const created = ok_text(*server, "create_task",
                                        {{"title", "  Write the parser docs "},
                                         {"description", "Both modes.\nWith examples."},
                                         {"tag", "chore"}});
    auto cards = board("demo");
    ASSERT_EQ(cards.size(), 1u) << created;
    auto const id = cards[0].id;
    EXPECT_EQ(cards[0].title, "Write the parser docs");
    EXPECT_EQ(cards[0].description, "Both modes.\nWith examples.");
    EXPECT_EQ(cards[0].tag, "chore");
    EXPECT_EQ(cards[0].column, "todo");
    EXPECT_EQ(cards[0].source, "ai");
    EXPECT_TRUE(holds(created, "id: " + id + "\n")) << created;

    ok_text(*server, "create_task", {{"title", "Second"}, {"project", "demo"}});
    EXPECT_EQ(board("demo")[1].tag, "task");

    ok_text(*server, "move_task", {{"id", id}, {"column", "doing"}});
    cards = board("demo");
    EXPECT_EQ(cards[0].column, "doing");
    EXPECT_EQ(cards[0].source, "ai");

    // Members left out keep their values; "" clears the description.
    ok_text(*server, "update_task", {{"id", id}, {"title", "Write the docs"}});
    cards = board("demo");
    EXPECT_EQ(cards[0].title, "Write the docs");
    EXPECT_EQ(cards[0].description, "Both modes.\nWith examples.");
    EXPECT_EQ(cards[0].tag, "chore");
    ok_text(*server, "update_task", {{"id", id}, {"description", ""}, {"tag", "feature"}});
    cards = board("demo");
    EXPECT_EQ(cards[0].title, "Write the docs");
    EXPECT_EQ(cards[0].description, "");
    EXPECT_EQ(cards[0].tag, "feature");
    EXPECT_EQ(cards[0].column, "doing");

    std::string const listed = ok_text(*server, "list_tasks", Json::object());
    EXPECT_EQ(listed, "Task board of project demo: 2 cards.\n\n## todo (1)\n- " + cards[1].id +
                          " [task] Second\n\n## doing (1)\n- " + id +
                          " [feature] Write the docs\n\n## done (0)\n");
    EXPECT_TRUE(board("other").empty());
}

TEST_F(McpTaskToolsTest, ListTasksShowsDescriptionsAndCardsOutsideTheThreeColumns) {
    ASSERT_TRUE(tasks::create_task("other", {.title = "Odd",
                                             .description = "line one\nline two",
                                             .tag = "bug",
                                             .column = "later",
                                             .source = tasks::Source::Cli}));
    auto server = start(other);
    EXPECT_EQ(ok_text(*server, "list_tasks", Json::object()).substr(0, 24),
              "Task board of project ot");
    std::string const text = ok_text(*server, "list_tasks", {{"project", "other"}});
    EXPECT_TRUE(holds(text, "## later (not shown on the board)\n- ")) << text;
    EXPECT_TRUE(holds(text, " [bug] Odd\n  line one\n  line two\n")) << text;
    EXPECT_EQ(ok_text(*server, "list_tasks", {{"project", "demo"}}),
              "The task board of project demo has no cards.");
}

TEST_F(McpTaskToolsTest, TaskFailuresAreResultsAndChangeNothing) {
    ASSERT_TRUE(tasks::create_task("demo", {.title = "Keep",
                                            .description = "",
                                            .tag = "task",
                                            .column = "todo",
                                            .source = tasks::Source::Manual}));
    auto const before = board("demo");
    auto server = start();
    struct Case {
        std::string tool;
        Json arguments;
        std::string want;
    };
    const Case kCases[] = {
        {"move_task",
         {{"id", "task-1"}, {"column", "done"}},
         "No task with id task-1 (list_tasks shows the ids)"},
        {"update_task",
         {{"id", "task-1"}, {"title", "x"}},
         "No task with id task-1 (list_tasks shows the ids)"},
        {"update_task", {{"id", before[0].id}}, "Nothing to change"},
        {"update_task", {{"id", before[0].id}, {"title", "  "}}, "The title is blank"},
        {"create_task", {{"title", " \t "}}, "The title is blank"},
        {"create_task", {{"title", "x"}, {"project", "nope"}}, "Unknown project \"nope\""},
        {"list_tasks", {{"project", "x\\y"}}, "Invalid project name"},
        {"move_task",
         {{"id", before[0].id}, {"column", "done"}, {"project", "../demo"}},
         "Invalid project name"},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.tool + " " + c.arguments.dump());
        std::string const text = error_text(*server, c.tool, c.arguments);
        EXPECT_TRUE(holds(text, c.want)) << text;
    }
    auto const after = board("demo");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].updated_at, before[0].updated_at);
    EXPECT_FALSE(fs::exists(default_root() / "nope"));
}

TEST_F(McpTaskToolsTest, ADamagedBoardIsReportedAndLeftAlone) {
    auto const file = write(default_root() / "demo" / "tasks.json", "[{\"id\": 1");
    auto server = start();
    EXPECT_FALSE(error_text(*server, "list_tasks", Json::object()).empty());
    EXPECT_FALSE(error_text(*server, "create_task", {{"title", "New"}}).empty());
    EXPECT_EQ(read(file), "[{\"id\": 1");
}

} // namespace
} // namespace quietpad
