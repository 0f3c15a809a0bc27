// Replies cut to the size limit: the cutting itself, and the tools' replies through the real
// executable.
#include "mcp/mcp_fixture.h"
#include "mcp/reply_limit.h"
#include "storage/data_root.h"
#include "storage/sessions.h"
#include "storage/settings.h"

namespace quietpad {
namespace {

using mcp::ListingWords;
using testing::McpProcess;

constexpr ListingWords kWords{"entry", "entries", "pass a date."};

bool is_valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto const lead = static_cast<unsigned char>(text[i]);
        std::size_t const length = lead < 0x80         ? 1
                                   : lead >> 5 == 0x6  ? 2
                                   : lead >> 4 == 0xE  ? 3
                                   : lead >> 3 == 0x1E ? 4
                                                       : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

TEST(FitListing, KeepsWholeItemsAndSaysWhatWasLeftOut) {
    struct Case {
        std::string name;
        std::vector<std::string> items;
        std::size_t limit;
        std::string want;
    };
    std::string const a = repeat("a", 150) + "\n";
    std::string const b = repeat("b", 150) + "\n";
    const Case kCases[] = {
        {"everything fits", {"a\n", "b\n"}, 200, "H\na\nb\n"},
        {"exactly at the limit", {"a\n", "b\n"}, 6, "H\na\nb\n"},
        {"cut between items",
         {a, b, "c\n", "d\n"},
         300,
         "H\n" + a + "\n… 3 more entries left out (reply limit 300 bytes): pass a date.\n"},
        {"one left out",
         {a, b},
         300,
         "H\n" + a + "\n… 1 more entry left out (reply limit 300 bytes): pass a date.\n"},
        {"the first alone is too long: its beginning, cut at a line end",
         {repeat("x", 80) + "\n" + repeat("y", 200), "z\n"},
         200,
         "H\n" + repeat("x", 80) + "\n" +
             "\n… 200 more bytes of this entry and 1 more entry left out (reply limit 200 "
             "bytes): pass a date.\n"},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string const got = mcp::fit_listing("H\n", c.items, kWords, c.limit);
        EXPECT_EQ(got, c.want);
        EXPECT_LE(got.size(), c.limit);
    }
}

TEST(CapReply, CutsAtALineEndOrBetweenCharactersNeverInsideOne) {
    struct Case {
        std::string name;
        std::string text;
        std::size_t limit;
    };
    // Characters of two, three and four bytes, shifted by one byte so that a cut at a round
    // offset falls inside one.
    const Case kCases[] = {
        {"two-byte characters", "x" + repeat("\xC3\xA9", 500), 301},
        {"three-byte characters", "x" + repeat("\xE2\x82\xAC", 300), 400},
        {"four-byte characters", "xy" + repeat("\xF0\x9F\x98\x80", 200), 401},
        {"plain text", repeat("a", 1000), 300},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string const got = mcp::cap_reply(c.text, "ask for less.", c.limit);
        EXPECT_LE(got.size(), c.limit);
        EXPECT_TRUE(is_valid_utf8(got));
        auto const note = got.find("\n… ");
        ASSERT_NE(note, std::string::npos) << got;
        std::string const kept = got.substr(0, note);
        EXPECT_GT(kept.size(), c.limit / 2);
        EXPECT_TRUE(c.text.starts_with(kept));
        EXPECT_EQ(got.substr(note), "\n… " + std::to_string(c.text.size() - kept.size()) +
                                        " more bytes left out (reply limit " +
                                        std::to_string(c.limit) + " bytes): ask for less.\n");
    }
    // A line end near the limit is where the cut goes.
    std::string const lines = repeat("a", 250) + "\n" + repeat("b", 250);
    EXPECT_TRUE(mcp::cap_reply(lines, "x", 350).starts_with(repeat("a", 250) + "\n\n… 250 "));
    EXPECT_EQ(mcp::cap_reply("short", "x", 350), "short");
}

class McpReplyLimitTest : public testing::McpTest {
protected:
    // `count` entries of about `size` bytes each on one day of "demo", all holding "needle".
    static void fill_day(const std::string& date, int count, std::size_t size,
                         const std::string& filler = "z") {
        for (int i = 0; i < count; ++i) {
            std::string summary = "needle " + std::to_string(i) + " ";
            while (summary.size() < size)
                summary += filler;
            auto written = storage::write_entry(storage::data_root().value(),
                                                storage::settings::machine_id().value(),
                                                {"demo",
                                                 date,
                                                 "session-01",
                                                 {"note", "Entry " + std::to_string(i), summary},
                                                 std::nullopt});
            ASSERT_TRUE(written) << written.error();
        }
    }

    // The text of a tool's reply; it must arrive as one valid JSON line.
    std::string reply_text(McpProcess& client, const std::string& tool, const Json& arguments) {
        client.request(++m_id, "tools/call", {{"name", tool}, {"arguments", arguments}});
        auto const line = client.read_line();
        if (!line)
            return "(no answer)";
        auto const parsed = parse_json(*line);
        EXPECT_TRUE(parsed) << line->substr(0, 200);
        if (!parsed || !(*parsed).contains("result"))
            return line->substr(0, 200);
        return (*parsed)["result"]["content"][0].value("text", "");
    }

    int m_id = 0;
};

TEST_F(McpReplyLimitTest, AReadOrSearchOverTheLimitIsCutBetweenEntriesAndSaysWhatWasLeftOut) {
    // 60 entries of 4 KB: about three times the limit.
    fill_day("2026-02-03", 60, 4096);
    auto server = start();
    struct Case {
        std::string tool;
        Json arguments;
        int total;
        std::string heading; // what begins each entry in the reply
        std::string narrowing;
    };
    const Case kCases[] = {
        {"read_log",
         {{"date", "2026-02-03"}},
         60,
         "### entry-",
         "pass a session, or find the entries with search_log."},
        {"read_log",
         {{"date", "2026-02-03"}, {"session", "session-01"}},
         60,
         "### entry-",
         "find the entries you need with search_log."},
        {"search_log",
         {{"query", "needle"}, {"limit", 100}},
         60,
         "## 2026-02-03",
         "narrow the query or lower \"limit\", or read one day or session with read_log."},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.tool + " " + c.arguments.dump());
        std::string const text = reply_text(*server, c.tool, c.arguments);
        EXPECT_LE(text.size(), mcp::kReplyLimitBytes);
        EXPECT_GT(text.size(), mcp::kReplyLimitBytes - 8192) << "it keeps what fits";
        int shown = 0;
        for (auto at = text.find(c.heading); at != std::string::npos;
             at = text.find(c.heading, at + 1))
            ++shown;
        ASSERT_GT(shown, 0) << text.substr(0, 300);
        std::string const note = "\n… " + std::to_string(c.total - shown) +
                                 " more entries left out (reply limit 80 KB): " + c.narrowing +
                                 "\n";
        ASSERT_TRUE(text.ends_with(note)) << text.substr(text.size() - 300);
        // The last entry shown is whole: its summary runs up to the note.
        std::string const before = text.substr(0, text.size() - note.size());
        EXPECT_TRUE(before.ends_with(std::string(40, 'z') + "\n\n"))
            << before.substr(before.size() - 80);
    }
    // Under the limit nothing is cut.
    std::string const small =
        reply_text(*server, "search_log", {{"query", "needle"}, {"limit", 5}});
    EXPECT_EQ(small.find("left out"), std::string::npos);
}

TEST_F(McpReplyLimitTest, AnEntryLongerThanTheLimitIsCutBetweenCharacters) {
    // One entry of 200 KB of three-byte characters.
    fill_day("2026-02-04", 1, 200 * 1024, "\xE2\x82\xAC");
    auto server = start();
    std::string const text = reply_text(*server, "read_log", {{"date", "2026-02-04"}});
    EXPECT_LE(text.size(), mcp::kReplyLimitBytes);
    EXPECT_TRUE(is_valid_utf8(text));
    // A character the JSON writer had to replace would show up as U+FFFD.
    EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos);
    EXPECT_NE(text.find("more bytes of this entry left out (reply limit 80 KB)"), std::string::npos)
        << text.substr(text.size() - 300);
}

} // namespace
} // namespace quietpad
