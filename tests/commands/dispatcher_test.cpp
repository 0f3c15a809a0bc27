/*
 * Drives the commands by name with JSON arguments, as the page does, and checks what comes back as
 * a result or an error text. The fixture points the data root into a temporary home and builds one
 * dispatcher over one application state, so a setting changed by one call is visible to the next.
 * Most checks use call(), which returns the result directly; the last two use dispatch(), which
 * hands it to a callback. One test reads the command table itself to pin the names and where they
 * run.
 */
#include "commands/dispatcher.h"
#include "storage/config.h"
#include "support/fake_model_server.h"
#include "support/temp_home.h"

#include <atomic>
#include <gmock/gmock.h>
#include <set>
#include <thread>

namespace quietpad {

namespace fs = std::filesystem;

class DispatcherTest : public testing::TempHome {
protected:
    // The data root has to be in the config before a command runs, so that boards and sessions are
    // created under this home and can be looked for there.
    void SetUp() override {
        TempHome::SetUp();
        ASSERT_TRUE(storage::write_config(Json{{"dataRoot", (home() / "data").string()}}));
    }
    // The order of these members matters: app is built before the dispatcher that receives it and
    // is destroyed after it.
    state::Application app;
    commands::Dispatcher dispatcher{app};
};

TEST_F(DispatcherTest, MalformedCallsAreRejectedBeforeTheCommandRuns) {
    struct Case {
        const char* command;
        OrderedJson args;
        const char* error;
    };
    // Most rows break the shape of the arguments: a missing key, a null or a string of the wrong
    // kind, a mixed array. The "month" row has the right type but an unknown value, so its text
    // comes without the "Invalid arguments" prefix. Null arguments are treated like an object
    // without keys, so the first required name, "filename", is the one reported.
    const Case kCases[] = {
        {"read_session",
         {{"project", "api"}, {"date", "2026-01-01"}},
         R"(Invalid arguments for command read_session: "sessionId" is missing)"},
        {"read_session",
         {{"project", "api"}, {"date", nullptr}, {"sessionId", "session-01"}},
         R"(Invalid arguments for command read_session: "date" must be a string)"},
        {"set_run_in_background",
         {{"enabled", "true"}},
         R"(Invalid arguments for command set_run_in_background: "enabled" must be true or false)"},
        {"create_task",
         {{"project", "api"}, {"title", "t"}, {"tag", "task"}, {"column", "todo"}},
         R"(Invalid arguments for command create_task: "description" is missing)"},
        {"ai_compile",
         {{"entries", {"a", 1}}},
         R"(Invalid arguments for command ai_compile: "entries" must be an array of strings)"},
        {"ai_compile",
         {{"entries", {"a"}}, {"range", "month"}},
         R"(A compile range is "session", "day" or "week", not "month")"},
        {"set_ai_config",
         {{"endpoint", ""}, {"model", ""}, {"visionEndpoint", ""}},
         R"(Invalid arguments for command set_ai_config: "visionModel" is missing)"},
        {"export_document", OrderedJson(nullptr),
         R"(Invalid arguments for command export_document: "filename" is missing)"},
        {"no_such_command", OrderedJson::object(), "Command no_such_command not found"},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.command);
        auto result = dispatcher.call(c.command, c.args);
        // The assertion stops here on an unexpected success, because the next line reads an error
        // that a successful result does not hold.
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.error);
    }
    // Nothing ran: no board was created and the setting kept its default.
    EXPECT_FALSE(fs::exists(home() / "data" / "api"));
    EXPECT_EQ(dispatcher.call("get_run_in_background", {}).value(), true);
}

// A new or renamed command has to be entered here too, since the names are compared as whole sets
// and a difference on either side fails.
TEST(CommandTable, EveryCommandOfThePageIsThereAndRunsWhereItShould) {
    // These are expected to run as Async; a name in the table that is not in this set must have
    // another value of Runs.
    const std::set<std::string> kAsync = {
        "manual_capture",     "poll_agent_prompts", "ai_compile",
        "sync_board_with_ai", "find_model_servers", "check_model",
        "redact_log",         "get_report",         "search_entries"};
    const std::set<std::string> kAll = {"start_watching",
                                        "stop_watching",
                                        "get_watch_state",
                                        "get_last_event",
                                        "add_watched_folder",
                                        "remove_watched_folder",
                                        "get_watched_folders",
                                        "list_session_dates",
                                        "list_sessions",
                                        "read_session",
                                        "search_entries",
                                        "update_entry",
                                        "delete_entry",
                                        "delete_session",
                                        "cleanup_empty",
                                        "delete_date",
                                        "manual_capture",
                                        "poll_agent_prompts",
                                        "ai_compile",
                                        "find_model_servers",
                                        "check_model",
                                        "export_document",
                                        "list_tasks",
                                        "list_all_tasks",
                                        "create_task",
                                        "move_task",
                                        "update_task",
                                        "delete_task",
                                        "sync_board_with_ai",
                                        "is_git_hook_enabled",
                                        "set_git_hook_enabled",
                                        "is_shell_hook_installed",
                                        "install_shell_hook",
                                        "uninstall_shell_hook",
                                        "list_shell_hooks",
                                        "get_extension_status",
                                        "get_extension_folder",
                                        "get_extension_package",
                                        "get_capture_defaults",
                                        "get_executable_path",
                                        "is_native_host_installed",
                                        "install_native_host",
                                        "uninstall_native_host",
                                        "get_privacy",
                                        "set_privacy",
                                        "check_redaction_pattern",
                                        "redact_log",
                                        "get_agent_capture_source",
                                        "set_agent_capture_source",
                                        "list_agents",
                                        "set_agent_enabled",
                                        "get_ai_config",
                                        "set_ai_config",
                                        "get_data_root",
                                        "set_data_root",
                                        "get_output_folder",
                                        "set_output_folder",
                                        "get_run_in_background",
                                        "set_run_in_background",
                                        "get_manual_trigger",
                                        "set_manual_trigger",
                                        "get_report",
                                        "get_report_settings",
                                        "set_report_settings"};
    // A set silently drops a name written twice, so the count exposes a duplicate in the list
    // above before the comparison relies on it.
    ASSERT_EQ(kAll.size(), 64u);
    std::set<std::string> names;
    for (auto const& [name, command] : commands::command_table()) {
        names.insert(name);
        // Comparing two booleans checks both directions: a listed command that runs inline fails,
        // and so does an unlisted one that runs as Async.
        EXPECT_EQ(command.runs == commands::Runs::Async, kAsync.count(name) == 1) << name;
    }
    // The loop looks only at names the table has. This comparison finds the ones it lacks.
    EXPECT_EQ(names, kAll);
}

TEST_F(DispatcherTest, ManualCaptureTakesANullOrMissingNoteAlike) {
    auto const repo = home() / "code" / "api";
    fs::create_directories(repo / ".git");
    // The watched folder is put straight into the shared state, without add_watched_folder. The
    // project name used below, "api", is the last part of this path.
    app.state.watched_folders.with([&](auto& folders) { folders = {repo}; });
    std::vector<OrderedJson> events;
    // The callback appends to a local of this test. The events are counted right after the calls,
    // so a capture must emit its event before call() returns.
    app.emit = [&](const std::string&, const OrderedJson& payload) { events.push_back(payload); };

    // The first object holds an explicit null and the second has no "note" key; both must succeed
    // and give the same default detail.
    for (auto args :
         {OrderedJson{{"project", "api"}, {"note", nullptr}}, OrderedJson{{"project", "api"}}}) {
        auto entry = dispatcher.call("manual_capture", args);
        ASSERT_TRUE(entry) << entry.error();
        EXPECT_TRUE((*entry)["markdownPath"].get<std::string>().ends_with(".md"));
    }
    auto with_note = dispatcher.call("manual_capture", {{"project", "api"}, {"note", "fixed it"}});
    ASSERT_TRUE(with_note) << with_note.error();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["detail"], "manual capture");
    EXPECT_EQ(events[1]["detail"], "manual capture");
    EXPECT_EQ(events[2]["detail"], "fixed it");
    EXPECT_EQ(events[2]["kind"], "manual");

    // Two things are off here: "web" is not a watched project and the note is a number. The
    // argument error wins, which shows that types are checked before the project is looked up.
    auto unknown = dispatcher.call("manual_capture", {{"project", "web"}, {"note", 3}});
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(),
              R"(Invalid arguments for command manual_capture: "note" must be a string or null)");
}

TEST_F(DispatcherTest, ResultsAreTheCommandsJson) {
    EXPECT_EQ(dispatcher.call("get_watch_state", {}).value(), "idle");
    // No event yet is a successful null and not an error, so the page can ask at any time.
    EXPECT_TRUE(dispatcher.call("get_last_event", {}).value().is_null());
    EXPECT_EQ(dispatcher.call("get_extension_status", {}).value()["connection"], "disconnected");
    // A project without a folder has no dates: the answer is an empty array, not a failure.
    EXPECT_EQ(dispatcher.call("list_session_dates", {{"project", "api"}}).value(),
              OrderedJson::array());
    // A setter answers with null on success, so the new value has to be read back through the
    // matching getter. The same dispatcher must see the change at once.
    EXPECT_TRUE(dispatcher.call("set_run_in_background", {{"enabled", false}}).value().is_null());
    EXPECT_EQ(dispatcher.call("get_run_in_background", {}).value(), false);
    EXPECT_EQ(dispatcher.call("get_manual_trigger", {}).value(), true);
    EXPECT_TRUE(dispatcher.call("set_manual_trigger", {{"enabled", false}}).value().is_null());
    EXPECT_EQ(dispatcher.call("get_manual_trigger", {}).value(), false);

    auto card = dispatcher.call("create_task", {{"project", "api"},
                                                {"title", "Write docs"},
                                                {"description", ""},
                                                {"tag", "task"},
                                                {"column", "todo"}});
    ASSERT_TRUE(card) << card.error();
    EXPECT_EQ((*card)["title"], "Write docs");
    // The list holds pairs of project name and task, so all[0][0] is "api" and all[0][1] is the
    // card created above.
    auto all = dispatcher.call("list_all_tasks", {}).value();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0][0], "api");
    EXPECT_EQ(all[0][1]["id"], (*card)["id"]);

    // "nope" is a string and passes the argument check; the command itself then refuses it, and
    // its message arrives without a prefix.
    auto failed = dispatcher.call("delete_date", {{"project", "api"}, {"date", "nope"}});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "Invalid date");
}

TEST_F(DispatcherTest, InlineCommandsAnswerBeforeDispatchReturns) {
    // The flag is what proves the call happened: if the callback never ran, the expectation inside
    // it would be skipped and the test would pass unnoticed.
    bool answered = false;
    dispatcher.dispatch("get_watch_state", {}, [&](Result<OrderedJson> r) {
        answered = true;
        EXPECT_EQ(r.value(), "idle");
    });
    EXPECT_TRUE(answered);
}

TEST_F(DispatcherTest, AsyncCommandsOverlapAndEachGetsItsOwnAnswer) {
    testing::FakeModelServer server;
    testing::FakeReply slow = testing::FakeReply::content("# Postmortem");
    // The delay is the window in which the requests must overlap. It has to be long enough for all
    // eight to reach the server before the first reply is sent.
    slow.delay_before = std::chrono::milliseconds(3000);
    server.set_reply(slow);
    ASSERT_TRUE(storage::update_config([&](Json& c) {
        c["ai"] = {{"endpoint", server.base_url()}, {"model", "m"}};
    }));

    // More calls than a small fixed pool would run: none may wait for another to end.
    constexpr int kCalls = 8;
    std::atomic<int> answers{0};
    std::mutex mutex;
    std::vector<OrderedJson> results;
    // Answers may arrive on several threads at once, so the vector is guarded. The counter goes up
    // after the push, so a thread that reads 8 also finds eight finished results. An error is
    // stored as text, which makes the last check print the reason.
    auto const on_answer = [&](Result<OrderedJson> r) {
        std::lock_guard lock(mutex);
        results.push_back(r ? *r : OrderedJson("error: " + r.error()));
        ++answers;
    };
    for (int i = 0; i < kCalls; ++i)
        dispatcher.dispatch("ai_compile", {{"entries", {"entry " + std::to_string(i)}}}, on_answer);

    // Every request reaches the server before any answer comes back: they ran side by side.
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waiting ends when all requests are in, when an answer arrives too early, or after 20
    // seconds. With a pool of four, four requests would come in and the first answer would end the
    // loop with a count of 4, failing both checks below.
    while (server.request_count() < kCalls && answers.load() == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(server.request_count(), std::size_t{kCalls});
    EXPECT_EQ(answers.load(), 0);

    // The results are read without the lock further down, so all eight callbacks must have counted
    // themselves first. The extra ten seconds leave room for the delayed replies.
    while (answers.load() < kCalls &&
           std::chrono::steady_clock::now() < deadline + std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(answers.load(), kCalls);
    // Each also passes on an empty list; the assertion on the count rules that out.
    EXPECT_THAT(results, ::testing::Each(OrderedJson("# Postmortem")));
}

} // namespace quietpad
