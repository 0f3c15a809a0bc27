/*
 * Checks the reading position that the agent polls share: where a read starts, how far it moves
 * the position and when that is saved. A position is a file path and a byte offset, stored in the
 * settings file under a label and a project name. Tests that call read_new_prompts twice depend on
 * the first call having stored its position. Others write the settings by hand to start from a
 * chosen state.
 */
#include "agents/read_position.h"
#include "platform/paths.h"
#include "storage/config.h"
#include "support/temp_home.h"

#include <fstream>

namespace quietpad {
namespace {

namespace fs = std::filesystem;
using ReadPositionTest = testing::TempHome;

// Stands in for an agent's own filter: a line is a prompt when it is an object with a "p" member.
// That member has to be a string, since get throws on other types; the logs below keep to this.
std::optional<std::string> accept_all(const Json& line) {
    if (!line.is_object() || !line.contains("p"))
        return std::nullopt;
    return line["p"].get<std::string>();
}

TEST_F(ReadPositionTest, TailStartsAtThePositionOrWhereItIsSafeTo) {
    // "é" is two bytes (8 and 9): position 9 lies inside it.
    std::string const text = "{\"p\":\"ab\xc3\xa9\"}\nline two\n";
    auto const file = write(home() / "log.jsonl", text);
    struct Case {
        const char* name;
        std::uint64_t start;
        std::string want;
    };
    // The first line takes bytes 0 to 12 with its feed, so 13 starts the second. Position 3 is
    // inside a line but at the start of a character, and the text is returned from there, cut line
    // and all. Only a position inside a character moves on to the next line.
    const Case kCases[] = {
        {"from the beginning", 0, text},
        {"at a line start", 13, "line two\n"},
        {"at the end", text.size(), ""},
        {"past the end (file replaced by a shorter one)", text.size() + 1, text},
        {"inside a character: the next line", 9, "line two\n"},
        {"mid-line at a character start", 3, text.substr(3)},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.name);
        auto const tail = agents::read_log_tail(file, c.start);
        ASSERT_TRUE(tail);
        EXPECT_EQ(tail->text, c.want);
        EXPECT_EQ(tail->end, text.size());
    }

    // Inside a character of a last line without a feed: nothing is misread, and the end moves on.
    auto const partial = write(home() / "partial.jsonl", "x\n\xe2\x82\xac tail");
    // The three-byte character takes bytes 2 to 4, so position 4 is its last byte, and no later
    // feed exists to resume after.
    auto const tail = agents::read_log_tail(partial, 4);
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->text, "");
    EXPECT_EQ(tail->end, 10u);

    EXPECT_FALSE(agents::read_log_tail(home() / "missing.jsonl", 0));
    EXPECT_FALSE(agents::read_log_tail(home(), 0)); // a folder is no log
}

TEST_F(ReadPositionTest, NewPromptsMoveTheStoredPositionPastTheLastWholeLine) {
    // These three lines take 29 bytes. Two of them give no prompt but are complete, so the cursor
    // passes them and stops at 29, before the unfinished "two".
    std::string const whole_lines = "{\"p\":\"one\"}\nnot json\n{\"q\":1}\n";
    auto const log = write(home() / "a.jsonl", whole_lines + "{\"p\":\"two\"}");
    auto first = agents::read_new_prompts("codex", "web", log, accept_all);
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(*first, (std::vector<std::string>{"one"}));
    auto const position = agents::read_position("codex", "web");
    EXPECT_EQ(position.file, log.string());
    EXPECT_EQ(position.cursor, whole_lines.size());
    auto const config = storage::read_config();
    EXPECT_EQ(config["codexFile::web"], log.string());
    EXPECT_EQ(config["codexCursor::web"], whole_lines.size());

    // A last line without a feed waits for it; with it, it is read along with what follows.
    std::ofstream(log, std::ios::app) << "\n{\"p\":\"three\"}\n";
    auto second = agents::read_new_prompts("codex", "web", log, accept_all);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, (std::vector<std::string>{"two", "three"}));
    EXPECT_EQ(agents::read_position("codex", "web").cursor, fs::file_size(log));

    // Another project, another label: positions of their own.
    EXPECT_EQ(agents::read_new_prompts("codex", "api", log, accept_all)->size(), 3u);
    EXPECT_EQ(agents::read_new_prompts("claudeCode", "web", log, accept_all)->size(), 3u);
}

TEST_F(ReadPositionTest, TheCursorCountsOnlyForTheFileItWasStoredFor) {
    // Both logs are 11 bytes long. If the cursor stored for the first were applied to the second,
    // it would stand at the end and "b1" would be missed.
    auto const a = write(home() / "a.jsonl", "{\"p\":\"a1\"}\n");
    auto const b = write(home() / "b.jsonl", "{\"p\":\"b1\"}\n");
    ASSERT_TRUE(agents::read_new_prompts("codex", "web", a, accept_all));
    EXPECT_EQ(*agents::read_new_prompts("codex", "web", b, accept_all),
              std::vector<std::string>{"b1"});
    EXPECT_EQ(agents::read_position("codex", "web").file, b.string());
}

TEST_F(ReadPositionTest, ACursorThatIsNoUnsignedIntegerCountsAsZero) {
    auto const log = write(home() / "a.jsonl", "{\"p\":\"a1\"}\n");
    // The quoted 11 is the size of the log, so accepting it as a number would give an empty result
    // instead of "a1".
    for (std::string cursor : {"\"11\"", "-3", "2.5", "null"}) {
        SCOPED_TRACE(cursor);
        // Written anew for each value, because the read before it stored a valid cursor.
        write_config_text("{\"codexFile::web\": \"" + log.string() +
                          "\", \"codexCursor::web\": " + cursor + "}");
        EXPECT_EQ(*agents::read_new_prompts("codex", "web", log, accept_all),
                  std::vector<std::string>{"a1"});
    }
}

TEST_F(ReadPositionTest, NothingIsWrittenWhenThePositionStandsOrTheLogIsUnreadable) {
    auto const log = write(home() / "a.jsonl", "{\"p\":\"a1\"}\n");
    // Compact on purpose: any rewrite of the settings file would come out indented.
    std::string const settings =
        "{\"codexCursor::web\":11,\"codexFile::web\":\"" + log.string() + "\",\"custom\":[1]}";
    write_config_text(settings);
    EXPECT_TRUE(agents::read_new_prompts("codex", "web", log, accept_all)->empty());
    EXPECT_EQ(read(app_data() / "config.json"), settings);

    // A log that can't be read gives an empty success, not an error, and the stored position of
    // the other log survives.
    EXPECT_TRUE(
        agents::read_new_prompts("codex", "web", home() / "missing.jsonl", accept_all)->empty());
    EXPECT_EQ(read(app_data() / "config.json"), settings);
}

TEST_F(ReadPositionTest, AFailedSettingsWriteIsTheError) {
    auto const log = write(home() / "a.jsonl", "{\"p\":\"a1\"}\n");
    // The log itself is readable, so the failure can come only from saving the position. The
    // prompts are then withheld: handing them over without a saved position would return them
    // again on the next poll.
    write(config_dir() / "QTPD", "a file where the settings folder belongs");
    auto const result = agents::read_new_prompts("codex", "web", log, accept_all);
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.error().empty());
}

} // namespace
} // namespace quietpad
