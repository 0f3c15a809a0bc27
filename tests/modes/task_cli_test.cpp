// The task command line through the real executable: arguments, output, exit status.
#include "platform/json.h"
#include "support/process.h"
#include "support/temp_home.h"
#include "tasks/task_json.h"

#include <gtest/gtest.h>
#include <optional>
#include <set>

namespace quietpad::tasks {
namespace {

namespace fs = std::filesystem;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::TempHome;

class TaskCli : public TempHome {
protected:
    ProcessOptions options() const {
        ProcessOptions out;
        out.env = {{"HOME", home().string()},
                   {"XDG_CONFIG_HOME", config_dir().string()},
                   {"XDG_DESKTOP_DIR", desktop().string()}};
        out.deadline = std::chrono::seconds(60);
        return out;
    }
    std::vector<std::string> argv(const std::vector<std::string>& args) const {
        std::vector<std::string> out{testing::quietpad_exe().string(), "--qtpd-task"};
        out.insert(out.end(), args.begin(), args.end());
        return out;
    }
    ProcessResult task(const std::vector<std::string>& args) const {
        return testing::run_process(argv(args), options());
    }
    fs::path board(const std::string& project = "demo") const {
        return default_root() / project / "tasks.json";
    }
    /// Runs "add" and decodes the printed card.
    TaskCard add(const std::vector<std::string>& rest, const std::string& project = "demo") {
        std::vector<std::string> args{"add", project};
        args.insert(args.end(), rest.begin(), rest.end());
        auto const run = task(args);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(run.out.ends_with("}\n")) << run.out;
        auto cards = parse_board("[" + run.out + "]");
        EXPECT_TRUE(cards && cards->size() == 1) << run.out;
        if (!cards || cards->size() != 1)
            return {};
        auto card = std::optional<TaskCard>(cards->front());
        return card.value_or(TaskCard{});
    }
};

TEST_F(TaskCli, UsageAndUnknownCommandsFailWithTheirTextAndStatusOne) {
    struct Case {
        std::vector<std::string> args;
        std::string text;
    };
    std::string const add_usage =
        "usage: --qtpd-task add <project> <title> [--column c] [--tag t] [--description d]";
    Case const cases[] = {
        {{}, "usage: --qtpd-task <list|add|move|delete> ..."},
        {{"list"}, "usage: --qtpd-task list <project>"},
        {{"add"}, add_usage},
        {{"add", "demo"}, "missing <title>"},
        {{"add", "demo", "--tag", "bug"}, "missing <title>"},
        {{"add", "demo", "--column"}, "missing <title>"},
        {{"move"}, "usage: --qtpd-task move <project> <id> <column>"},
        {{"move", "demo", "task-1"}, "usage: --qtpd-task move <project> <id> <column>"},
        {{"delete", "demo"}, "usage: --qtpd-task delete <project> <id>"},
        {{"LIST", "demo"}, "unknown --qtpd-task subcommand: LIST"},
        {{""}, "unknown --qtpd-task subcommand: "},
        {{"move", "demo", "task-404", "done"}, "No task with id task-404"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        auto const run = task(c.args);
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.err, "QTPD task command failed: " + c.text + "\n");
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(default_root() / "demo"));
}

TEST_F(TaskCli, AddWalksItsArgumentsLeftToRight) {
    struct Case {
        std::vector<std::string> args;
        std::string title, tag, column, description;
    };
    Case const cases[] = {
        {{"Fix login"}, "Fix login", "task", "todo", ""},
        {{"--tag", "bug", "Fix"}, "Fix", "bug", "todo", ""},
        {{"Fix", "login", "now"}, "now", "task", "todo", ""},
        {{"--unknown", "Fix"}, "Fix", "task", "todo", ""},
        {{"Fix", "--unknown"}, "--unknown", "task", "todo", ""},
        {{"Fix", "--column"}, "Fix", "task", "todo", ""},
        {{"Fix", "--tag"}, "Fix", "task", "todo", ""},
        {{"--description", "old", "Fix", "--description"}, "Fix", "task", "todo", ""},
        {{"--column", "doing", "--description", "why", "Fix", "--tag", "feature"},
         "Fix",
         "feature",
         "doing",
         "why"},
        {{"--column", "review", "--column", "done", ""}, "", "task", "done", ""},
        {{"--tag", "--column", "x"}, "x", "--column", "todo", ""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        auto const card = add(c.args);
        EXPECT_EQ(card.title, c.title);
        EXPECT_EQ(card.tag, c.tag);
        EXPECT_EQ(card.column, c.column);
        EXPECT_EQ(card.description, c.description);
        EXPECT_EQ(card.source, "cli");
    }
}

TEST_F(TaskCli, ListPrintsTheBoardAsStoredAndAddPrintsTheNewCard) {
    auto const empty = task({"list", "demo"});
    EXPECT_EQ(empty.exit_code, 0);
    EXPECT_EQ(empty.out, "[]\n");
    EXPECT_FALSE(fs::exists(default_root() / "demo"));

    auto const first = task({"add", "demo", "Fix login", "--tag", "bug"});
    ASSERT_EQ(first.exit_code, 0) << first.err;
    auto const second = add({"Write docs"});

    auto const listed = task({"list", "demo", "ignored", "extra"});
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    EXPECT_EQ(listed.err, "");
    EXPECT_EQ(listed.out, read(board()) + "\n");
    auto const cards = parse_board(listed.out);
    ASSERT_TRUE(cards) << cards.error();
    ASSERT_EQ(cards->size(), 2u);
    EXPECT_EQ(first.out, format_card(cards->at(0)) + "\n");
    EXPECT_EQ(cards->at(1).id, second.id);
}

// A board of a thousand cards written by hand in another layout: compact, members sorted by name,
// an extra member on some cards, every non-ASCII character as a \u escape. "list" prints what the
// JSON writer makes of those cards, and "add" keeps them all as they read and appends one.
TEST_F(TaskCli, AThousandCardBoardInAnotherLayoutListsAsTheJsonWriterWritesIt) {
    std::string const texts[] = {"plain", "é ✓ 😀", "tab\tand \\ back \"q\"", "ctl \x01 /"};
    std::string const columns[] = {"done", "doing", "todo", "todo"};
    Json stored = Json::array();
    OrderedJson want = OrderedJson::array();
    for (int i = 0; i < 1000; ++i) {
        Json card = {{"id", "task-" + std::to_string(1700000000000 + i)},
                     {"title", texts[i % 4] + " " + std::to_string(i)},
                     {"description", i % 3 == 0 ? std::string() : texts[(i + 1) % 4]},
                     {"tag", "task"},
                     {"column", columns[i % 4]},
                     {"source", "cli"},
                     {"createdAt", "2026-01-01T00:00:00.123+00:00"},
                     {"updatedAt", "2026-01-02T00:00:00+00:00"}};
        OrderedJson ordered = OrderedJson::object();
        for (auto const& [name, member] : kCardMembers)
            ordered[std::string(name)] = card[std::string(name)];
        want.push_back(ordered);
        if (i % 7 == 0)
            card["priority"] = "high";
        stored.push_back(card);
    }
    write(board(), stored.dump(-1, ' ', true));
    auto const pretty = [](const OrderedJson& value) {
        return value.dump(2, ' ', false, OrderedJson::error_handler_t::replace);
    };

    auto const listed = task({"list", "demo"});
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    EXPECT_EQ(listed.out, pretty(want) + "\n");

    auto const added = add({"One more", "--tag", "bug"});
    want.push_back(to_json(added));
    EXPECT_EQ(read(board()), pretty(want));
}

TEST_F(TaskCli, MoveAndDeleteChangeTheBoardAndPrintNothing) {
    auto const card = add({"Fix"});
    auto const moved = task({"move", "demo", card.id, "review", "extra"});
    EXPECT_EQ(moved.exit_code, 0) << moved.err;
    EXPECT_EQ(moved.out + moved.err, "");
    auto after_move = parse_board(read(board()));
    ASSERT_TRUE(after_move);
    EXPECT_EQ(after_move->at(0).column, "review");
    EXPECT_EQ(after_move->at(0).source, "cli");

    auto const missing = task({"delete", "demo", "task-1"});
    EXPECT_EQ(missing.exit_code, 0) << missing.err;
    EXPECT_EQ(missing.out + missing.err, "");
    EXPECT_EQ(parse_board(read(board()))->size(), 1u);

    auto const deleted = task({"delete", "demo", card.id});
    EXPECT_EQ(deleted.exit_code, 0) << deleted.err;
    EXPECT_EQ(deleted.out + deleted.err, "");
    // The board remembers the deletion, so that a synced older copy cannot bring the card back;
    // no command lists it.
    auto const after_delete = parse_board(read(board()));
    ASSERT_TRUE(after_delete);
    ASSERT_EQ(after_delete->size(), 1u);
    EXPECT_EQ(after_delete->at(0).column, "deleted");
    EXPECT_EQ(task({"list", "demo"}).out, "[]\n");
}

TEST_F(TaskCli, AProjectThatIsNotOneFolderNameIsRefusedAndNothingIsWritten) {
    for (std::string const project : {"../outside", "a/b", "..", "."}) {
        for (auto const& args : std::vector<std::vector<std::string>>{
                 {"add", project, "Fix"}, {"list", project}, {"delete", project, "task-1"}}) {
            SCOPED_TRACE(::testing::PrintToString(args));
            auto const run = task(args);
            EXPECT_EQ(run.exit_code, 1);
            EXPECT_TRUE(run.err.starts_with("QTPD task command failed: Invalid project name"))
                << run.err;
            EXPECT_EQ(run.out, "");
        }
    }
    EXPECT_FALSE(fs::exists(desktop() / "outside"));
    EXPECT_FALSE(fs::exists(default_root() / "a"));
    EXPECT_FALSE(fs::exists(desktop() / "tasks.json"));
    EXPECT_FALSE(fs::exists(default_root() / "tasks.json"));
}

TEST_F(TaskCli, ADamagedBoardIsReportedAndKept) {
    std::string const damaged = "[{\"id\": \"task-1\",";
    write(board(), damaged);
    for (auto const& args : std::vector<std::vector<std::string>>{
             {"list", "demo"}, {"add", "demo", "Fix"}, {"delete", "demo", "task-1"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        auto const run = task(args);
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_TRUE(run.err.starts_with("QTPD task command failed: ")) << run.err;
        EXPECT_NE(run.err.find("parse error"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(read(board()), damaged);
}

TEST_F(TaskCli, TwentyAddsStartedAtOnceLeaveTwentyCards) {
    constexpr int kWriters = 20;
    std::vector<testing::Child> children;
    for (int i = 0; i < kWriters; ++i)
        children.emplace_back(argv({"add", "demo", "card " + std::to_string(i)}), options());
    std::set<std::string> ids;
    for (auto& child : children) {
        auto const run = child.wait();
        EXPECT_EQ(run.exit_code, 0) << run.err;
        auto json = parse_json(run.out);
        ASSERT_TRUE(json) << run.out;
        ids.insert(json->value("id", ""));
    }
    EXPECT_EQ(ids.size(), std::size_t{kWriters});

    auto const cards = parse_board(read(board()));
    ASSERT_TRUE(cards) << cards.error();
    ASSERT_EQ(cards->size(), std::size_t{kWriters});
    std::set<std::string> titles, stored_ids;
    for (auto const& card : *cards) {
        titles.insert(card.title);
        stored_ids.insert(card.id);
    }
    EXPECT_EQ(titles.size(), std::size_t{kWriters});
    EXPECT_EQ(stored_ids, ids);
}

TEST_F(TaskCli, MovesAndAddsRacingOnOneBoardAllLand) {
    std::vector<std::string> ids;
    for (int i = 0; i < 8; ++i)
        ids.push_back(add({"old " + std::to_string(i)}).id);

    std::vector<testing::Child> children;
    for (int i = 0; i < 8; ++i) {
        children.emplace_back(argv({"move", "demo", ids[i], "done"}), options());
        children.emplace_back(argv({"add", "demo", "new " + std::to_string(i)}), options());
    }
    for (auto& child : children) {
        auto const run = child.wait();
        EXPECT_EQ(run.exit_code, 0) << run.err;
    }

    auto const cards = parse_board(read(board()));
    ASSERT_TRUE(cards) << cards.error();
    ASSERT_EQ(cards->size(), 16u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(cards->at(i).column, "done") << cards->at(i).title;
}

} // namespace
} // namespace quietpad::tasks
