// An agent appends each log line with writes of its own, and a poll can come between them: the
// line it is still writing must be read once it is complete, not skipped.
#include "agent_log_fixture.h"
#include "agents/claude_code.h"
#include "agents/codex.h"
#include "agents/read_position.h"

#include <fstream>

namespace quietpad {
namespace {

namespace fs = std::filesystem;
using HalfWrittenLineTest = testing::AgentLogTest;

void append(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    ASSERT_TRUE(out) << file;
}

TEST_F(HalfWrittenLineTest, ALineCompletedAfterAPollIsReadOnceWhole) {
    // "é" is two bytes: one cut falls between them, so the second half begins with a byte that
    // continues a character.
    std::string const prompt = "r\xc3\xa9sume the upload after a dropped connection";
    auto const e_acute = prompt.find('\xc3');
    struct Agent {
        std::string name;
        std::string line;                    // the prompt's line, no feed
        std::function<fs::path()> start_log; // an agent log with a first line
        std::function<Result<std::vector<std::string>>()> poll;
        std::string label;
    };
    std::vector<Agent> const sources = {
        {"Claude Code", testing::claude_user_line(prompt),
         [&] {
             return write(claude_folder() / "0199.jsonl",
                          testing::claude_user_line("earlier prompt") + "\n");
         },
         [&] { return agents::poll_claude_code("web", project); }, "claudeCode"},
        {"Codex", testing::codex_prompt_line(prompt),
         [&] { return codex_log("rollout-1.jsonl", project.string(), {}); },
         [&] { return agents::poll_codex("web", project); }, "codex"},
    };
    for (auto const& agent : sources) {
        auto const prompt_at = agent.line.find(prompt);
        ASSERT_NE(prompt_at, std::string::npos);
        struct Cut {
            std::string name;
            std::size_t at;
        };
        Cut const cuts[] = {
            {"after the first byte", 1},
            {"inside a two-byte character", prompt_at + e_acute + 1},
            {"before the closing brace", agent.line.size() - 1},
            {"with the line whole but its feed missing", agent.line.size()},
        };
        for (auto const& cut : cuts) {
            SCOPED_TRACE(agent.name + ", cut " + cut.name);
            write_config_text("{}");
            fs::remove_all(home() / ".claude");
            fs::remove_all(codex_sessions());
            auto const log = agent.start_log();
            auto const before = agent.poll(); // what was there when the agent started
            ASSERT_TRUE(before) << before.error();

            append(log, agent.line.substr(0, cut.at));
            auto const half = agent.poll();
            ASSERT_TRUE(half) << half.error();
            EXPECT_EQ(*half, std::vector<std::string>{});
            // The position stays before the unfinished line.
            EXPECT_EQ(agents::read_position(agent.label, "web").cursor,
                      fs::file_size(log) - cut.at);

            append(log, agent.line.substr(cut.at) + "\n");
            auto const whole = agent.poll();
            ASSERT_TRUE(whole) << whole.error();
            EXPECT_EQ(*whole, std::vector<std::string>{prompt});
            EXPECT_EQ(agents::read_position(agent.label, "web").cursor, fs::file_size(log));

            auto const again = agent.poll();
            ASSERT_TRUE(again) << again.error();
            EXPECT_EQ(*again, std::vector<std::string>{});
        }
    }
}

} // namespace
} // namespace quietpad
