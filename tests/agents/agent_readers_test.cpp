// Each agent's reader over the session logs the real CLI wrote: the typed prompts, once, in
// order, with the agent's wrappers undone, and none of what the agent wrote itself.
#include "agent_log_fixture.h"

#include <gmock/gmock.h>

namespace quietpad {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr const char* kPasted =
    "Why does this traceback happen?\nTraceback (most recent call last):\n"
    "  File \"calc.py\", line 2, in add\n    return a + b\n"
    "TypeError: uns\xe2\x80\xa6";
constexpr const char* kPastedLong =
    "Why does this traceback happen?\nTraceback (most recent call last):\n"
    "  File \"calc.py\", line 2, in add\n    return a + b\nTypeError: unsupported operand "
    "type(s) for \xe2\x80\xa6";
constexpr const char* kSecret =
    "Set GITHUB_TOKEN=ghp_abcdefghijklmnopqrstuvwxyzABCDEFGHIJ in the CI config";

struct ReaderCase {
    const char* agent;
    const char* fixture;
    std::vector<std::string> prompts;
};

void PrintTo(const ReaderCase& c, std::ostream* out) {
    *out << c.agent << " " << c.fixture;
}

class AgentReadersTest : public testing::AgentLogTest,
                         public ::testing::WithParamInterface<ReaderCase> {
protected:
    void install(const ReaderCase& c) const {
        std::string const text = testing::agent_fixture(c.fixture);
        std::string const agent = c.agent;
        if (agent == "claude-code")
            claude_log(project, "68896b65", text);
        else if (agent == "codex")
            codex_log(project, "2026/12/31", std::string("rollout-") + c.fixture, text);
        else if (agent == "gemini")
            gemini_log(project, "demo", "session-2026-12-31T22-42-12514068", text);
        else if (agent == "copilot")
            copilot_log(project, "1c85bbcb-90c4-4013-9009-1c3ed6df24a2", text);
        else if (agent == "qwen")
            qwen_log(project, "e4f714df", text);
        else if (agent == "opencode")
            opencode_db(project, text);
    }
};

TEST_P(AgentReadersTest, TypedPromptsOnceInOrderAndNothingTheAgentWrote) {
    auto const& c = GetParam();
    install(c);
    EXPECT_THAT(poll_texts(c.agent), ElementsAreArray(c.prompts));
    EXPECT_THAT(poll_texts(c.agent), ElementsAre()) << "a second poll finds nothing new";
    // None of the other agents reads this agent's logs.
    for (const agents::Agent* other : agents::all_agents()) {
        if (other->id() != c.agent) {
            EXPECT_THAT(poll_texts(std::string(other->id())), ElementsAre()) << other->id();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    RealLogs, AgentReadersTest,
    ::testing::Values(
        // Tool results, "!" commands and their output, a custom slash command and its
        // expansion, a background task's notification, a compact summary and its output are
        // the agent's; a paste is the pasted text; an image prompt keeps its words.
        ReaderCase{"claude-code",
                   "claude-code-2.1.358.jsonl",
                   {"Explain calc.py in one sentence please", kPasted,
                    "[Image #2] what colour is this image? +image"}},
        // claude -p and claude -p --continue: "promptSource" "sdk", multi-line.
        ReaderCase{"claude-code",
                   "claude-code-2.1.358-print.jsonl",
                   {"First claude prompt", "Second claude prompt\nwith two lines"}},
        // Each prompt is also a response_item; a /review's prompt runs in a thread of its own.
        ReaderCase{"codex",
                   "codex-0.177.4.jsonl",
                   {"Explain calc.py in one sentence please", kPastedLong, kSecret,
                    "[Image #1]  what colour is this image? +image",
                    "Resumed: now add a subtract function"}},
        ReaderCase{
            "codex", "codex-0.177.4-exec.jsonl", {"First codex prompt", "Second codex prompt"}},
        ReaderCase{"codex", "codex-0.140.0.jsonl", {"Old codex 0.140.0 prompt"}},
        // Records appended again under their id, the session context, a "!" command's report
        // and a tool's result; an @file mention without the file the agent added.
        ReaderCase{"gemini",
                   "gemini-cli-0.72.0-chat.jsonl",
                   {"Explain calc.py in one sentence please", kPastedLong, kSecret,
                    "What is in @calc.py", "Resumed: now add a subtract function",
                    "USE_TOOL read calc.py and summarise it",
                    "Another prompt after interactive resume"}},
        // "/init" is the agent's command; "!" commands are tool.user_requested records.
        ReaderCase{"copilot",
                   "copilot-1.0.102-events.jsonl",
                   {"Explain calc.py in one sentence please", kPastedLong, kSecret,
                    "What is in @calc.py please", "Resumed: now add a subtract function"}},
        // The expansion after a slash command sent to the model, a tool's result, the file an
        // @ mention added.
        ReaderCase{"qwen",
                   "qwen-code-0.24.4.jsonl",
                   {"Explain calc.py in one sentence please", kPastedLong, kSecret,
                    "What is in @calc.py please", "USE_TOOL read calc.py and summarise it",
                    "Resumed: now add a subtract function"}},
        // opencode run's quotes, synthetic parts, /init's template, a sub-agent's session.
        ReaderCase{"opencode",
                   "opencode-1.19.5.sql",
                   {"Explain calc.py in one sentence please",
                    "Why does this traceback happen?\nTraceback (most recent call last):\n"
                    "  File \"calc.py\", line 2, in add\n    return a + b\nTypeError: unsupported "
                    "operand type(s) for +: 'int' and 'str'  and how do",
                    kSecret, "What is in @calc.py  please", "Resumed: now add a subtract function",
                    // A session of its own, read after the other.
                    "What does calc.py do? Answer in one line."}}),
    [](const auto& info) {
        std::string name = std::string(info.param.fixture);
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name;
    });

} // namespace
} // namespace quietpad
