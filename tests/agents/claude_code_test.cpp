/*
 * Checks how Claude Code logs become prompts, from the name of the log folder to the position kept
 * between polls. The first two tests call the naming and filtering functions directly and need no
 * files. The others build a log tree in a temporary HOME, poll it and then look at both the
 * returned prompts and the settings file. That file is the only state carried from one poll to the
 * next, so the order of writes and polls within a test matters.
 */
#include "agent_log_fixture.h"
#include "agents/claude_code.h"
#include "storage/config.h"

#include <fstream>

namespace quietpad {
namespace {

namespace fs = std::filesystem;
using testing::claude_user_line;
using testing::codex_context_line;
using testing::codex_prompt_line;
using ClaudeCodeTest = testing::AgentLogTest;

TEST(ClaudeCodeFolderName, EveryCharacterButAsciiLettersAndDigitsBecomesOneDash) {
    struct Case {
        std::string_view folder, want;
    };
    // The count is per character, not per byte: in the third case "é", "/" and the two three-byte
    // characters give four dashes, where a bytewise replacement would give nine. Neighbouring
    // dashes are not merged either, so "v2..0" keeps two.
    constexpr Case kCases[] = {
        {"/Users/ann/code/web-app", "-Users-ann-code-web-app"},
        {"/home/u/my.web_app x", "-home-u-my-web-app-x"},
        {"/home/u/caf\xc3\xa9/\xe6\x97\xa5\xe8\xa8\x98", "-home-u-caf----"},
        {"/srv/v2..0", "-srv-v2--0"},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(std::string(c.folder));
        EXPECT_EQ(agents::claude_code_folder_name(fs::path(std::string(c.folder))), c.want);
    }
}

TEST(ClaudeCodePrompt, OnlyLinesTheUserTypedArePrompts) {
    auto line = [](const Json& content, const Json& extra = Json::object()) {
        return testing::claude_user_line(content, extra);
    };
    struct Case {
        std::string line;
        std::optional<std::string> want;
    };
    // Text is trimmed before the tag check, which is why the indented command line is refused too.
    // A tag counts only at the start, so a question that mentions one further on stays a prompt.
    // The last two rows have no message object at all and must give no prompt rather than throw.
    const std::vector<Case> cases = {
        {line("  add a retry to the upload \n"), "add a retry to the upload"},
        {line("typed", {{"isMeta", false}}), "typed"},
        {line("typed", {{"isMeta", "true"}}), "typed"}, // only the boolean counts
        {line("meta", {{"isMeta", true}}), std::nullopt},
        {line("sub-agent", {{"isSidechain", true}}), std::nullopt},
        {line(Json::array({{{"type", "tool_result"}, {"content", "ok"}}})), std::nullopt},
        {line("   "), std::nullopt},
        {line("<command-name>/clear</command-name>"), std::nullopt},
        {line("  <command-name>/model</command-name>"), std::nullopt},
        {line("<local-command-caveat>Caveat</local-command-caveat>"), std::nullopt},
        {line("<system-reminder>x</system-reminder>"), std::nullopt},
        {line("This session is being continued from a previous conversation"), std::nullopt},
        {line("Is <command-name> a tag?"), "Is <command-name> a tag?"},
        {line("typed", {{"type", "assistant"}}), std::nullopt},
        {line("typed", {{"type", "User"}}), std::nullopt},
        {R"({"type":"summary","summary":"Fix login"})", std::nullopt},
        {R"({"type":"user","message":"plain"})", std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(agents::claude_code_prompt(Json::parse(c.line)), c.want);
    }
}

TEST_F(ClaudeCodeTest, PollReadsTheNewestLogOfTheProjectsFolder) {
    auto const older = write(claude_folder() / "0a.jsonl", claude_user_line("old session") + "\n");
    auto const log =
        write(claude_folder() / "1b.jsonl",
              claude_user_line("one") + "\n" + claude_user_line("meta", {{"isMeta", true}}) + "\n" +
                  R"({"type":"file-history-snapshot"})" + "\n" + claude_user_line("two") + "\n");
    // Set the times apart explicitly: two files written in quick succession could otherwise share
    // a modification time.
    fs::last_write_time(older, fs::last_write_time(log) - std::chrono::minutes(1));
    // Neither a folder nor another extension counts, however new.
    fs::create_directories(claude_folder() / "2c.jsonl");
    write(claude_folder() / "3d.json", claude_user_line("not a log") + "\n");

    auto first = agents::poll_claude_code("my.web_app x", project);
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(*first, (std::vector<std::string>{"one", "two"}));
    auto const config = storage::read_config();
    EXPECT_EQ(config["claudeCodeFile::my.web_app x"], log.string());
    // The log ends with a line feed, so the whole file is consumed and the cursor equals its size;
    // the next poll then finds nothing.
    EXPECT_EQ(config["claudeCodeCursor::my.web_app x"], fs::file_size(log));
    EXPECT_TRUE(agents::poll_claude_code("my.web_app x", project)->empty());
}

TEST_F(ClaudeCodeTest, AShorterLogUnderTheSameNameIsReadFromItsStart) {
    auto const log = write(claude_folder() / "s.jsonl", claude_user_line("a long first prompt") +
                                                            "\n" + claude_user_line("b") + "\n");
    ASSERT_EQ(agents::poll_claude_code("my.web_app x", project)->size(), 2u);
    // The stored cursor is now larger than the file, which is the sign that the content was
    // replaced.
    write(log, claude_user_line("replaced") + "\n");
    EXPECT_EQ(*agents::poll_claude_code("my.web_app x", project),
              std::vector<std::string>{"replaced"});
}

TEST_F(ClaudeCodeTest, APositionInsideACharacterResumesAtTheNextLine) {
    // The log was rewritten with other content at least as long; the stored position now falls
    // inside the "é" of the first line.
    std::string const first = claude_user_line("caf\xc3\xa9 prompt");
    auto const log =
        write(claude_folder() / "s.jsonl", first + "\n" + claude_user_line("after") + "\n");
    // The search finds the first byte of the two-byte "é", so one more is its second byte, where
    // no character starts.
    auto const inside = first.find("\xc3\xa9") + 1;
    write_config_text("{\"claudeCodeFile::my.web_app x\": \"" + log.string() +
                      "\", \"claudeCodeCursor::my.web_app x\": " + std::to_string(inside) + "}");
    auto const prompts = agents::poll_claude_code("my.web_app x", project);
    ASSERT_TRUE(prompts);
    EXPECT_EQ(*prompts, std::vector<std::string>{"after"});
    // The rest of the first line is given up, but the cursor still moves to the end, so "after" is
    // not returned twice.
    EXPECT_EQ(storage::read_config()["claudeCodeCursor::my.web_app x"], fs::file_size(log));
}

TEST_F(ClaudeCodeTest, NoLogFolderOrNoLogIsAnEmptyResult) {
    EXPECT_TRUE(agents::poll_claude_code("my.web_app x", project)->empty());
    fs::create_directories(claude_folder());
    EXPECT_TRUE(agents::poll_claude_code("my.web_app x", project)->empty());
    fs::remove_all(claude_folder());
    // A plain file now stands where the folder belongs, which must count as no logs and not as an
    // error.
    write(claude_folder(), "a file");
    EXPECT_TRUE(agents::poll_claude_code("my.web_app x", project)->empty());
    EXPECT_FALSE(fs::exists(app_data() / "config.json"));
}

} // namespace
} // namespace quietpad
