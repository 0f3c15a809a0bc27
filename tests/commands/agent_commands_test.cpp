/*
 * Tests polling of coding agents' logs, where each newly typed prompt becomes a note entry in a
 * project's session. Each test writes agent logs and a settings file under a temporary home, calls
 * capture::poll_agent_prompts, then reads the stored session back from disk. The AppState member
 * carries the watched folders and the active session per project, so a test can seed a session
 * before the poll or inspect the one it made. The settings have to be in place before the poll,
 * because they name both the data root and the agents to read. A second poll usually follows, to
 * show that the reading position moved on.
 */
#include "../agents/agent_log_fixture.h"
#include "capture/agent_capture.h"
#include "platform/clock.h"
#include "storage/config.h"
#include "storage/data_root.h"
#include "storage/sessions.h"
#include "storage/settings.h"

#include <fstream>

namespace quietpad {
namespace {

namespace fs = std::filesystem;

// A prompt typed into Codex (0.160 and later), and the session's first line.
std::string codex_prompt_line(const std::string& text) {
    return Json{{"type", "event_msg"},
                {"payload",
                 {{"type", "item_completed"},
                  {"item",
                   {{"type", "UserMessage"},
                    {"content", Json::array({{{"type", "text"}, {"text", text}}})}}}}}}
        .dump();
}

// A prompt typed into Claude Code, with extra members set as given.
std::string claude_user_line(const std::string& content, const Json& extra = Json::object()) {
    Json line = {{"type", "user"},
                 {"message", {{"role", "user"}, {"content", content}}},
                 {"cwd", "@FOLDER@"},
                 {"promptSource", "typed"},
                 {"uuid", "5f2c"}};
    // Runs after the base members are set, so a member in extra replaces one of the same name:
    // {"uuid", "7b"} takes the place of "5f2c", while {"isMeta", true} is simply added.
    for (auto const& [key, value] : extra.items())
        line[key] = value;
    return line.dump();
}

class AgentCommandsTest : public testing::AgentLogTest {
protected:
    // The base set-up comes first because home() and project are used right after it. Without
    // project in the watched folders every poll here would end in the "not a watched project"
    // error.
    void SetUp() override {
        AgentLogTest::SetUp();
        root = home() / "data";
        app.watched_folders.with([&](auto& folders) { folders.push_back(project); });
    }
    // Takes Json rather than a string because the setting may be one agent's name or an array of
    // them. The data root is written along with it each time, since the text given is the whole
    // settings file.
    void use_source(const Json& source) const {
        write_config_text(Json{{"dataRoot", root.string()}, {"agentCaptureSource", source}}.dump());
    }
    // Writes a rollout log that opens with the session_meta line carrying the working folder, then
    // ends each given line with a newline. The returned path lets a test append to the same log
    // later.
    fs::path codex_session(const std::vector<std::string>& lines) const {
        std::string text =
            Json{{"type", "session_meta"}, {"payload", {{"id", "0199"}, {"cwd", "@FOLDER@"}}}}
                .dump() +
            "\n";
        for (auto const& line : lines)
            text += line + "\n";
        return codex_log(project, "2026/03/04", "rollout-a.jsonl", text);
    }
    // Reads from disk rather than from app, so it proves what was stored. The session id is fixed,
    // as the tests use one session per date.
    std::vector<storage::SessionEntry> entries(const std::string& date) const {
        return storage::read_session(storage::data_root().value(), "my.web_app x", date,
                                     "session-01")
            .value();
    }
    static std::string today() { return platform::local_date(std::chrono::system_clock::now()); }

    fs::path root;
    state::AppState app;
};

// Covers the whole path for one agent: three prompts in, three entries out in the same order, with
// the full text as summary and a title of at most 60 characters.
TEST_F(AgentCommandsTest, CodexPromptsBecomeNoteEntriesWordForWordOnce) {
    use_source("codex");
    std::string const long_prompt(80, 'x');
    // 61 two-byte characters: the title keeps 60 of them, 120 bytes.
    std::string wide;
    // Counting bytes instead of characters would cut this title at 60 bytes, after 30 characters;
    // the 80 single-byte prompt cannot show that difference.
    for (int i = 0; i < 61; ++i)
        wide += "\xc3\xa9";
    codex_session({codex_prompt_line("Fix the login form"), codex_prompt_line(long_prompt),
                   codex_prompt_line(wide)});

    auto const logged = capture::poll_agent_prompts(app, "my.web_app x");
    ASSERT_TRUE(logged) << logged.error();
    EXPECT_EQ(*logged, 3u);
    auto const list = entries(today());
    ASSERT_EQ(list.size(), 3u);
    // The id is built from the entry's three-digit number in the session, the machine id and the
    // tag.
    EXPECT_EQ(list[0].id, "entry-001-" + storage::settings::machine_id().value() + "-note");
    EXPECT_EQ(list[0].tag, "note");
    EXPECT_EQ(list[0].title, "Fix the login form");
    EXPECT_EQ(list[0].summary, "Fix the login form");
    EXPECT_EQ(list[1].title, std::string(60, 'x'));
    EXPECT_EQ(list[1].summary, long_prompt);
    EXPECT_EQ(list[2].title, wide.substr(0, 120));
    EXPECT_EQ(list[2].summary, wide);
    for (auto const& entry : list)
        EXPECT_FALSE(entry.screenshot_path);
    // The poll had no active session to use, so it must have started one and remembered it under
    // the project's name. The count is asserted first because at() throws on a missing key.
    app.active_sessions.with([&](auto const& sessions) {
        ASSERT_EQ(sessions.count("my.web_app x"), 1u);
        EXPECT_EQ(sessions.at("my.web_app x").date, today());
    });

    // The log is unchanged, so the stored reading position leaves nothing to log, and the entry
    // count stays at three.
    EXPECT_EQ(capture::poll_agent_prompts(app, "my.web_app x"), 0u);
    EXPECT_EQ(entries(today()).size(), 3u);
}

TEST_F(AgentCommandsTest, ClaudeCodePromptsGoToTheProjectsActiveSession) {
    use_source("claude-code");
    // Watching started on an earlier day: prompts still go to that day's session.
    app.active_sessions.with([](auto& sessions) {
        sessions["my.web_app x"] = storage::SessionRef{"2026-03-04", "session-01"};
    });
    // Two user lines go in, but the one marked isMeta is not a typed prompt, so the poll counts 1.
    // Its different uuid keeps it from being passed over as a repeat of the first.
    claude_log(project, "s",
               claude_user_line("explain the cache") + "\n" +
                   claude_user_line("meta", {{"isMeta", true}, {"uuid", "6a"}}) + "\n");
    EXPECT_EQ(capture::poll_agent_prompts(app, "my.web_app x"), 1u);
    auto const list = entries("2026-03-04");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].summary, "explain the cache");
    // No folder for today means the remembered session was used and no second one was started
    // beside it.
    EXPECT_FALSE(fs::exists(root / "my.web_app x" / today()));
}

// Names are matched exactly, so "Codex" with a capital selects nothing. An unknown name or an
// empty list is answered with zero, not with an error.
TEST_F(AgentCommandsTest, OtherSourcesAnswerZeroAndTouchNothing) {
    // Both logs hold a typed prompt, so a zero below comes from the setting and not from a lack of
    // prompts.
    codex_session({codex_prompt_line("typed")});
    claude_log(project, "s", claude_user_line("typed") + "\n");
    for (Json const& source :
         {Json("none"), Json("Codex"), Json("cursor"), Json(""), Json::array()}) {
        SCOPED_TRACE(source.dump());
        use_source(source);
        // The settings text is compared whole, so even a saved reading position would show up as a
        // change.
        std::string const before = read(app_data() / "config.json");
        EXPECT_EQ(capture::poll_agent_prompts(app, "my.web_app x"), 0u);
        EXPECT_EQ(read(app_data() / "config.json"), before);
    }
    // No setting at all: the agents whose folders exist, and there are none here.
    fs::remove_all(home() / ".codex");
    fs::remove_all(home() / ".claude");
    write_config_text("{}");
    EXPECT_EQ(capture::poll_agent_prompts(app, "my.web_app x"), 0u);
    EXPECT_FALSE(fs::exists(root));
    app.active_sessions.with([](auto const& sessions) { EXPECT_TRUE(sessions.empty()); });
}

// The agent is switched on but has written no log. A session is started only once there is a
// prompt to put in it, so neither a folder nor an active session appears.
TEST_F(AgentCommandsTest, NoNewPromptsCreateNoSession) {
    use_source("codex");
    EXPECT_EQ(capture::poll_agent_prompts(app, "my.web_app x"), 0u);
    EXPECT_FALSE(fs::exists(root));
    app.active_sessions.with([](auto const& sessions) { EXPECT_TRUE(sessions.empty()); });
}

TEST_F(AgentCommandsTest, AnUnwatchedProjectIsAnError) {
    use_source("codex");
    // With "none" a watched project gets zero, yet an unwatched one still gets the error: the
    // project is checked whatever the source says.
    for (std::string const source : {"codex", "none"}) {
        use_source(source);
        auto const result = capture::poll_agent_prompts(app, "other");
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), "\"other\" is not a watched project");
    }
}

TEST_F(AgentCommandsTest, AFailedEntryWriteStopsAndThosePromptsAreNotOfferedAgain) {
    use_source("codex");
    auto const log = codex_session({codex_prompt_line("one"), codex_prompt_line("two")});
    // The session's place is taken by a file, so no entry can be written into it.
    app.active_sessions.with([](auto& sessions) {
        sessions["my.web_app x"] = storage::SessionRef{"2026-03-04", "session-01"};
    });
    write(root / "my.web_app x" / "2026-03-04" / "session-01", "not a folder");
    auto const result = capture::poll_agent_prompts(app, "my.web_app x");
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.error().empty());

    // With the obstacle gone a write would succeed, so the zero that follows shows that "one" and
    // "two" were already passed over, not that they are still blocked.
    fs::remove(root / "my.web_app x" / "2026-03-04" / "session-01");
    EXPECT_EQ(capture::poll_agent_prompts(app, "my.web_app x"), 0u);
    // The temporary stream closes at the end of the statement, so the new line is on disk before
    // the poll. The log already ends in a newline, which keeps "three" on a line of its own.
    std::ofstream(log, std::ios::app) << codex_prompt_line("three") << "\n";
    EXPECT_EQ(capture::poll_agent_prompts(app, "my.web_app x"), 1u);
    ASSERT_EQ(entries("2026-03-04").size(), 1u);
    EXPECT_EQ(entries("2026-03-04")[0].summary, "three");
}

TEST_F(AgentCommandsTest, EveryAgentsPromptsAreLoggedOnceWithSecretsRedacted) {
    // All six agents used in one project, as their CLIs wrote the logs.
    use_source(Json::array({"claude-code", "codex", "gemini", "copilot", "opencode", "qwen"}));
    claude_log(project, "c", testing::agent_fixture("claude-code-2.1.358.jsonl"));
    codex_log(project, "2026/12/31", "rollout-c.jsonl",
              testing::agent_fixture("codex-0.177.4.jsonl"));
    gemini_log(project, "demo", "session-g",
               testing::agent_fixture("gemini-cli-0.72.0-chat.jsonl"));
    copilot_log(project, "p", testing::agent_fixture("copilot-1.0.102-events.jsonl"));
    opencode_db(project, testing::agent_fixture("opencode-1.19.5.sql"));
    qwen_log(project, "q", testing::agent_fixture("qwen-code-0.24.4.jsonl"));

    auto const logged = capture::poll_agent_prompts(app, "my.web_app x");
    ASSERT_TRUE(logged) << logged.error();
    // The sum is 32, one term per agent, so a changed fixture needs only its own term adjusted.
    EXPECT_EQ(*logged, 3u + 5u + 7u + 5u + 6u + 6u);
    auto const list = entries(today());
    ASSERT_EQ(list.size(), *logged);
    int secrets = 0, images = 0;
    for (auto const& entry : list) {
        EXPECT_EQ(entry.tag, "note");
        EXPECT_EQ(entry.summary.find("ghp_abcdefghijklmnopqrstuvwxyz"), std::string::npos)
            << entry.summary;
        // The comparison yields 0 or 1, which makes this a count. The searched text leaves the
        // bracket open, so whatever follows "[redacted" is accepted.
        secrets += entry.summary.find("GITHUB_TOKEN=[redacted") != std::string::npos;
        images += entry.summary.ends_with("\n\n[image attached]");
    }
    EXPECT_EQ(secrets, 5); // Codex, Gemini, Copilot, OpenCode, Qwen
    EXPECT_EQ(images, 2);  // Claude Code, Codex
    // Each of the six agents must have kept its own position; if one had not, its prompts would be
    // counted again here.
    EXPECT_EQ(capture::poll_agent_prompts(app, "my.web_app x"), 0u);
}

TEST_F(AgentCommandsTest, AnOlderVersionsPositionIsTakenOverSoNothingIsLoggedTwice) {
    std::string const first = claude_user_line("logged by the older version") + "\n";
    auto const log =
        claude_log(project, "s", first + claude_user_line("new", {{"uuid", "7b"}}) + "\n");
    // The position is a byte count into the log as written, so it is measured after the folder has
    // been filled in. The raw line with its placeholder can have another length and would point
    // into the middle of a line.
    std::size_t const read_before = testing::with_folder(first, project).size();
    // The older settings keep the log's path and the position under keys that end in the project's
    // name. The position stands exactly at the start of the second line, so only "new" is left to
    // log.
    write_config_text(Json{
        {"dataRoot", root.string()},
        {"agentCaptureSource", "claude-code"},
        {"claudeCodeFile::my.web_app x", log.string()},
        {"claudeCodeCursor::my.web_app x",
         read_before}}.dump());
    EXPECT_EQ(capture::poll_agent_prompts(app, "my.web_app x"), 1u);
    auto const list = entries(today());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].summary, "new");
}

} // namespace
} // namespace quietpad
