/*
 * Checks how Codex logs are matched to a project and turned into prompts. Unlike Claude Code logs,
 * they all lie in one tree, so a log belongs to a project by the cwd in its first line. The first
 * two tests cover reading that cwd and filtering single lines. The last two run whole polls, where
 * the newest matching log is read from the position stored in the settings file, and each poll
 * depends on what the one before it stored.
 */
#include "agent_log_fixture.h"
#include "agents/codex.h"
#include "storage/config.h"

#include <fstream>

namespace quietpad {
namespace {

namespace fs = std::filesystem;
using testing::claude_user_line;
using testing::codex_context_line;
using testing::codex_prompt_line;
using CodexTest = testing::AgentLogTest;

TEST_F(CodexTest, SessionCwdIsReadFromTheFirstLineOnly) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> want;
    };
    // With CRLF the carriage return may stay on the line, since JSON allows it as trailing white
    // space. A blank first line gives no cwd even though the second line holds a good one: the
    // search does not go on.
    const std::vector<Case> cases = {
        {"session meta",
         R"({"type":"session_meta","payload":{"cwd":"/w/app"}})"
         "\n{}\n",
         "/w/app"},
        {"CRLF", "{\"payload\":{\"cwd\":\"/w/app\"}}\r\nrest", "/w/app"},
        {"no line feed", R"({"payload":{"cwd":"/w/app"}})", "/w/app"},
        {"empty", "", std::nullopt},
        {"first line blank", "\n{\"payload\":{\"cwd\":\"/w/app\"}}\n", std::nullopt},
        {"not JSON", "{\"payload\":\n", std::nullopt},
        {"no payload", R"({"cwd":"/w/app"})", std::nullopt},
        {"cwd not a text", R"({"payload":{"cwd":["/w/app"]}})", std::nullopt},
        {"payload not an object", R"({"payload":"/w/app"})", std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const file = write(home() / "log.jsonl", c.text);
        EXPECT_EQ(agents::codex_session_cwd(file), c.want);
    }
    EXPECT_EQ(agents::codex_session_cwd(home() / "missing.jsonl"), std::nullopt);
}

TEST_F(CodexTest, OnlyTypedUserMessagesArePrompts) {
    struct Case {
        std::string line;
        std::optional<std::string> want;
    };
    // Both type members must fit: a user_message inside a response_item is refused, as is an
    // agent_message inside an event_msg. The message must also be a text that is not blank, so 7
    // and white space alone give nothing.
    const std::vector<Case> cases = {
        {codex_prompt_line("  fix the login form\n"), "fix the login form"},
        {codex_prompt_line(" \n\t "), std::nullopt},
        {codex_context_line("<environment_context>"), std::nullopt},
        {R"({"type":"event_msg","payload":{"type":"agent_message","message":"done"}})",
         std::nullopt},
        {R"({"type":"event_msg","payload":{"type":"user_message","message":7}})", std::nullopt},
        {R"({"type":"response_item","payload":{"type":"user_message","message":"x"}})",
         std::nullopt},
        {R"({"type":"event_msg","payload":"user_message"})", std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(agents::codex_prompt(Json::parse(c.line)), c.want);
    }
}

TEST_F(CodexTest, PollReadsTheNewestMatchingLogOnceInOrder) {
    std::string const folder = project.string();
    // The broken line in the middle must be passed over without ending the read, or "second" and
    // "third" would be lost.
    auto const log =
        codex_log("rollout-2026-03-04T10-00-00-a.jsonl", folder,
                  {codex_prompt_line("first"), codex_context_line("injected"), "{broken",
                   codex_prompt_line("second"), codex_prompt_line("third")});
    // A session started in a sub-folder is a different folder and never matches, however new.
    auto const sub = codex_log("rollout-2026-03-04T11-00-00-b.jsonl", folder + "/src",
                               {codex_prompt_line("from the sub-folder")});
    // Being the newest log of all, it would win if logs were ranked by time before their cwd was
    // compared.
    fs::last_write_time(sub, fs::last_write_time(log) + std::chrono::minutes(5));

    auto first = agents::poll_codex("my.web_app x", project);
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(*first, (std::vector<std::string>{"first", "second", "third"}));
    auto const config = storage::read_config();
    EXPECT_EQ(config["codexFile::my.web_app x"], log.string());
    EXPECT_EQ(config["codexCursor::my.web_app x"], fs::file_size(log));

    EXPECT_TRUE(agents::poll_codex("my.web_app x", project)->empty());
    // The temporary stream is closed at the end of this statement, so the line is on disk before
    // the next poll.
    std::ofstream(log, std::ios::app) << codex_prompt_line("fourth") << "\n";
    EXPECT_EQ(*agents::poll_codex("my.web_app x", project), std::vector<std::string>{"fourth"});

    // A newer session of the same folder starts from its own beginning.
    auto const next = codex_log("rollout-2026-03-05T09-00-00-c.jsonl", folder,
                                {codex_prompt_line("new session")});
    // This log only has to be newer than the other one of the same folder; the sub-folder's log
    // still has a later time and is still ignored.
    fs::last_write_time(next, fs::last_write_time(log) + std::chrono::minutes(1));
    EXPECT_EQ(*agents::poll_codex("my.web_app x", project),
              std::vector<std::string>{"new session"});
}

TEST_F(CodexTest, NothingToReadIsAnEmptyResultAndNoWrite) {
    EXPECT_TRUE(agents::poll_codex("my.web_app x", project)->empty()); // no .codex at all
    // Now a log exists but its cwd is another folder, so the poll gets as far as the comparison
    // and must still store nothing.
    codex_log("rollout-x.jsonl", "/elsewhere", {codex_prompt_line("other project")});
    EXPECT_TRUE(agents::poll_codex("my.web_app x", project)->empty());
    EXPECT_FALSE(fs::exists(app_data() / "config.json"));
}

} // namespace
} // namespace quietpad
