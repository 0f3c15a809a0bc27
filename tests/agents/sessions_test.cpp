// Which session logs belong to a watched folder, and how each is read over time: parallel and
// resumed sessions, sessions in sub-folders, a year of history, lines still being written, and
// logs this version cannot place.
#include "agent_log_fixture.h"
#include "agents/agent_settings.h"
#include "agents/read_state.h"

#include <gmock/gmock.h>

namespace quietpad {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

std::string claude_line(const std::string& uuid, const std::string& text,
                        const std::string& cwd = "@FOLDER@") {
    return Json{{"type", "user"},
                {"message", {{"role", "user"}, {"content", text}}},
                {"uuid", uuid},
                {"origin", {{"kind", "human"}}},
                {"promptSource", "typed"},
                {"cwd", cwd},
                {"version", "2.1.358"}}
               .dump() +
           "\n";
}

std::string codex_meta(const std::string& id) {
    return Json{{"type", "session_meta"},
                {"payload", {{"id", id}, {"cwd", "@FOLDER@"}, {"cli_version", "0.177.4"}}}}
               .dump() +
           "\n";
}

std::string codex_line(const std::string& thread, const std::string& text) {
    return Json{{"type", "event_msg"},
                {"payload",
                 {{"type", "item_completed"},
                  {"thread_id", thread},
                  {"item",
                   {{"type", "UserMessage"},
                    {"content", Json::array({{{"type", "text"}, {"text", text}}})}}}}}}
               .dump() +
           "\n";
}

using SessionsTest = testing::AgentLogTest;

TEST_F(SessionsTest, ParallelSessionsAreEachReadOnceFromTheirOwnPosition) {
    // Two terminals in one project, and a claude -p beside them: each file is read from where
    // it was left, also when an older one goes on after a newer one started.
    auto const a = claude_log(project, "a", claude_line("1", "first in A"));
    EXPECT_THAT(poll_texts("claude-code"), ElementsAre("first in A"));
    auto const b = claude_log(project, "b", claude_line("2", "first in B"));
    append(a, testing::with_folder(claude_line("3", "second in A"), project));
    EXPECT_THAT(poll_texts("claude-code"), UnorderedElementsAre("first in B", "second in A"));
    append(a, testing::with_folder(claude_line("4", "third in A"), project));
    EXPECT_THAT(poll_texts("claude-code"), ElementsAre("third in A"));
    EXPECT_THAT(poll_texts("claude-code"), ElementsAre());

    auto const x = codex_log(project, "2026/12/31", "rollout-x.jsonl",
                             codex_meta("x") + codex_line("x", "codex one"));
    auto const y = codex_log(project, "2027/01/01", "rollout-y.jsonl",
                             codex_meta("y") + codex_line("y", "codex two"));
    EXPECT_THAT(poll_texts("codex"), UnorderedElementsAre("codex one", "codex two"));
    // A resumed session goes on in its first day's file.
    append(x, codex_line("x", "codex one resumed"));
    EXPECT_THAT(poll_texts("codex"), ElementsAre("codex one resumed"));
    // A /review runs as a session of its own that Codex started: its prompt is Codex's.
    codex_log(
        project, "2027/01/01", "rollout-review.jsonl",
        Json{{"type", "session_meta"},
             {"payload", {{"id", "r"}, {"cwd", "@FOLDER@"}, {"source", {{"subagent", "review"}}}}}}
                .dump() +
            "\n" + codex_line("r", "Review the current code changes"));
    EXPECT_THAT(poll_texts("codex"), ElementsAre());
    (void)b;
    (void)y;
}

TEST_F(SessionsTest, SessionsInSubFoldersBelongToTheProjectAndLookalikesDoNot) {
    fs::path const sub = project / "src";
    fs::path const lookalike = project.parent_path() / (project.filename().string() + "-src");
    fs::create_directories(sub);
    fs::create_directories(lookalike);
    // "/…/x/src" and "/…/x-src" have one slug: the session's own folder tells them apart.
    claude_log(sub, "s", claude_line("1", "from src", "@FOLDER@"));
    claude_log(project, "p", claude_line("2", "from the top"));
    EXPECT_THAT(poll_texts("claude-code"), UnorderedElementsAre("from src", "from the top"));
    fs::path const sibling = home() / "code" / "other";
    fs::create_directories(sibling);
    claude_log(lookalike, "l", claude_line("3", "lookalike"));
    EXPECT_THAT(poll_texts("claude-code"), ElementsAre());
    EXPECT_THAT(testing::texts(poll({"claude-code"}, lookalike)), ElementsAre("lookalike"));

    qwen_log(sub, "q", testing::agent_fixture("qwen-code-0.24.4.jsonl"));
    EXPECT_EQ(poll_texts("qwen").size(), 6u);
    codex_log(sub, "2027/01/01", "rollout-sub.jsonl",
              codex_meta("s") + codex_line("s", "codex in src"));
    EXPECT_THAT(poll_texts("codex"), ElementsAre("codex in src"));
    copilot_log(sub, "c1", testing::agent_fixture("copilot-1.0.102-events.jsonl"));
    EXPECT_EQ(poll_texts("copilot").size(), 5u);
    gemini_log(sub, "src", "session-1", testing::agent_fixture("gemini-cli-0.72.0-chat.jsonl"));
    EXPECT_EQ(poll_texts("gemini").size(), 7u);
    opencode_db(sub, testing::agent_fixture("opencode-1.19.5.sql"));
    EXPECT_EQ(poll_texts("opencode").size(), 6u);
}

TEST_F(SessionsTest, FoldersWithEmojiAndAccentsMatchTheAgentsSlug) {
    for (auto const* name : {"caf\xc3\xa9 app", "rocket \xf0\x9f\x9a\x80 app"}) {
        fs::path const folder = home() / "code" / name;
        fs::create_directories(folder);
        claude_log(folder, "e", claude_line("1", std::string("in ") + name));
        qwen_log(folder, "q", testing::agent_fixture("qwen-code-0.24.4.jsonl"));
        EXPECT_THAT(testing::texts(poll({"claude-code"}, folder)),
                    ElementsAre(std::string("in ") + name));
        EXPECT_EQ(poll({"qwen"}, folder).size(), 6u);
    }
}

TEST_F(SessionsTest, AYearOfSessionsDoesNotHideTheNewestPrompt) {
    // 700 old Codex sessions of the project, 500 old Claude Code ones: history, not logged.
    for (int i = 0; i < 700; ++i) {
        std::string const day = "2026/" + std::string(i % 12 < 9 ? "0" : "") +
                                std::to_string(i % 12 + 1) + "/" + (i % 28 < 9 ? "0" : "") +
                                std::to_string(i % 28 + 1);
        age(codex_log(project, day, "rollout-" + std::to_string(i) + ".jsonl",
                      codex_meta(std::to_string(i)) + codex_line(std::to_string(i), "old")),
            std::chrono::hours(24 * 30));
    }
    for (int i = 0; i < 500; ++i)
        age(claude_log(project, "old-" + std::to_string(i), claude_line("o", "old")),
            std::chrono::hours(24 * 30));
    EXPECT_THAT(poll_texts("codex"), ElementsAre());
    EXPECT_THAT(poll_texts("claude-code"), ElementsAre());

    codex_log(project, "2027/01/01", "rollout-new.jsonl",
              codex_meta("new") + codex_line("new", "the newest codex prompt"));
    claude_log(project, "new", claude_line("n", "the newest claude prompt"));
    EXPECT_THAT(poll_texts("codex"), ElementsAre("the newest codex prompt"));
    EXPECT_THAT(poll_texts("claude-code"), ElementsAre("the newest claude prompt"));
}

TEST_F(SessionsTest, TheReadPositionsAreWhatTheFileOnDiskHolds) {
    claude_log(project, "a", claude_line("1", "once"));
    EXPECT_THAT(poll_texts("claude-code"), ElementsAre("once"));
    fs::path const reads = agents::reads_file(project).value();
    std::string const kept = read(reads);
    // Another process removes the positions: the session is new again.
    fs::remove(reads);
    EXPECT_THAT(poll_texts("claude-code"), ElementsAre("once"));
    // ... or puts older ones back: read from there.
    auto const log = claude_log(project, "a", claude_line("1", "once") + claude_line("2", "twice"));
    write(reads, kept);
    EXPECT_THAT(poll_texts("claude-code"), ElementsAre("twice"));
    (void)log;
}

TEST_F(SessionsTest, ADatabaseBusyPastTheWaitIsReadOnTheNextPoll) {
    fs::path const db = opencode_db(project, testing::agent_fixture("opencode-1.19.5.sql"));
    // OpenCode in the middle of a long write.
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_THAT(poll_texts("opencode"), ElementsAre());
    ASSERT_EQ(sqlite3_exec(writer, "commit", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(writer);
    EXPECT_EQ(poll_texts("opencode").size(), 6u);
    EXPECT_THAT(poll_texts("opencode"), ElementsAre());
}

TEST_F(SessionsTest, ALineCompletedAfterAPollIsReadOnceWhole) {
    std::string const line = testing::with_folder(claude_line("1", "half then whole"), project);
    auto const log = claude_log(project, "h", line.substr(0, 20));
    EXPECT_THAT(poll_texts("claude-code"), ElementsAre());
    append(log, line.substr(20));
    EXPECT_THAT(poll_texts("claude-code"), ElementsAre("half then whole"));
    EXPECT_THAT(poll_texts("claude-code"), ElementsAre());
}

TEST_F(SessionsTest, ALogRewrittenShorterIsReadAgainWithoutWhatWasRead) {
    auto const log = gemini_log(project, "demo", "session-1",
                                testing::agent_fixture("gemini-cli-0.72.0-chat.jsonl"));
    EXPECT_EQ(poll_texts("gemini").size(), 7u);
    std::string const kept = Json{{"id", "745811c5-f1b8-4557-bbfe-b0a2c44248bd"},
                                  {"type", "user"},
                                  {"content", Json::array({{{"text", "Explain calc.py in one "
                                                                     "sentence please"}}})}}
                                 .dump();
    std::string const added =
        Json{{"id", "new-1"}, {"type", "user"}, {"content", Json::array({{{"text", "new one"}}})}}
            .dump();
    write(log, kept + "\n" + added + "\n");
    EXPECT_THAT(poll_texts("gemini"), ElementsAre("new one"));
}

TEST_F(SessionsTest, ALogOfAFormatNotReadIsNamedOnceForTheDoctor) {
    // A later Codex that writes its prompts in a record this version does not know.
    std::string later =
        Json{{"type", "session_meta"},
             {"payload", {{"id", "z"}, {"cwd", "@FOLDER@"}, {"cli_version", "0.181.0"}}}}
            .dump() +
        "\n";
    for (auto const* text : {"one", "two"}) {
        later += Json{{"type", "response_item"},
                      {"payload",
                       {{"type", "message"},
                        {"role", "user"},
                        {"content", Json::array({{{"type", "input_text"}, {"text", text}}})}}}}
                     .dump() +
                 "\n";
        later += Json{{"type", "event_msg"},
                      {"payload", {{"type", "item_completed"}, {"item", {{"type", "UserInput"}}}}}}
                     .dump() +
                 "\n";
    }
    codex_log(project, "2027/01/01", "rollout-z.jsonl", later);
    codex_log(project, "2027/01/01", "rollout-ok.jsonl",
              codex_meta("ok") + codex_line("ok", "read fine"));
    EXPECT_THAT(poll_texts("codex"), ElementsAre("read fine"));
    EXPECT_THAT(agents::unread_agent_logs(),
                ElementsAre("Codex 0.181.0 writes sessions this version does not read"));

    // The logs the CLIs of this version wrote are placed, and so is a session of nothing but
    // "!" commands.
    claude_log(project, "c", testing::agent_fixture("claude-code-2.1.358.jsonl"));
    claude_log(
        project, "bang",
        Json{{"type", "user"},
             {"cwd", "@FOLDER@"},
             {"message", {{"role", "user"}, {"content", "<bash-input>ls</bash-input>"}}}}
                .dump() +
            "\n" +
            Json{{"type", "user"},
                 {"message", {{"role", "user"}, {"content", "<bash-stdout>a</bash-stdout>"}}}}
                .dump() +
            "\n");
    gemini_log(project, "demo", "session-1",
               testing::agent_fixture("gemini-cli-0.72.0-chat.jsonl"));
    copilot_log(project, "p", testing::agent_fixture("copilot-1.0.102-events.jsonl"));
    qwen_log(project, "q", testing::agent_fixture("qwen-code-0.24.4.jsonl"));
    opencode_db(project, testing::agent_fixture("opencode-1.19.5.sql"));
    for (const agents::Agent* agent : agents::all_agents())
        poll_texts(std::string(agent->id()));
    EXPECT_THAT(agents::unread_agent_logs(),
                ElementsAre("Codex 0.181.0 writes sessions this version does not read"));
}

TEST_F(SessionsTest, TheSettingListsAgentsAndAnOldSingleValueIsAOneItemList) {
    // By default: the agents whose data folder exists.
    fs::create_directories(home() / ".codex");
    fs::create_directories(home() / ".local/share/opencode");
    EXPECT_THAT(agents::enabled_agents(), ElementsAre("codex", "opencode"));
    write_config_text(R"({"agentCaptureSource": "claude-code"})");
    EXPECT_THAT(agents::enabled_agents(), ElementsAre("claude-code"));
    write_config_text(R"({"agentCaptureSource": "none"})");
    EXPECT_THAT(agents::enabled_agents(), ElementsAre());
    write_config_text(R"({"agentCaptureSource": 3})");
    EXPECT_THAT(agents::enabled_agents(), ElementsAre("codex", "opencode"));

    ASSERT_TRUE(agents::set_agent_enabled("gemini", true));
    ASSERT_TRUE(agents::set_agent_enabled("codex", false));
    EXPECT_THAT(agents::enabled_agents(), ElementsAre("opencode", "gemini"));

    claude_log(project, "s", claude_line("1", "typed"));
    fs::create_directories(home() / ".claude");
    ASSERT_TRUE(agents::set_agent_enabled("claude-code", true));
    poll_texts("claude-code");
    for (auto const& line : agents::list_agents()) {
        bool const found = line.id == "codex" || line.id == "opencode" || line.id == "claude-code";
        EXPECT_EQ(line.found, found) << line.id;
        EXPECT_EQ(line.last_prompt.has_value(), line.id == "claude-code") << line.id;
    }
}

} // namespace
} // namespace quietpad
