/*
 * Holds format_board, format_card and parse_board to one exact text form. The writer is checked
 * against literal text and against the JSON library's own dump, and what it wrote is then read
 * back through the reader. The last tests feed the reader boards with extra members and texts it
 * must refuse, matching part of each error. The tests start from the card of sample() or from
 * literal JSON and share no state.
 */
#include "platform/utf8.h"
#include "tasks/task_json.h"

#include <gtest/gtest.h>

namespace quietpad::tasks {
namespace {

TaskCard sample() {
    return {"task-1",
            "Fix \"login\" – é",
            "",
            "bug",
            "todo",
            "cli",
            "2026-12-14T15:52:37.123456+00:00",
            "2026-12-14T15:52:37+00:00"};
}

TEST(FormatBoard, WritesMembersInBoardOrderWithTwoSpaceIndentAndNoFinalLineFeed) {
    EXPECT_EQ(format_board({}), "[]");
    EXPECT_EQ(format_board({sample()}), "[\n"
                                        "  {\n"
                                        "    \"id\": \"task-1\",\n"
                                        "    \"title\": \"Fix \\\"login\\\" – é\",\n"
                                        "    \"description\": \"\",\n"
                                        "    \"tag\": \"bug\",\n"
                                        "    \"column\": \"todo\",\n"
                                        "    \"source\": \"cli\",\n"
                                        "    \"createdAt\": \"2026-12-14T15:52:37.123456+00:00\",\n"
                                        "    \"updatedAt\": \"2026-12-14T15:52:37+00:00\"\n"
                                        "  }\n"
                                        "]");
    // A card written alone starts at indent zero, so its members stand two spaces in rather than
    // the four they have inside a board.
    std::string const card = format_card(sample());
    EXPECT_TRUE(card.starts_with("{\n  \"id\": \"task-1\",\n")) << card;
    EXPECT_TRUE(card.ends_with("+00:00\"\n}")) << card;
}

TEST(FormatBoard, WritesWhatTheJsonWriterWouldForAnyText) {
    // The length 11 counts the ten characters and the literal's closing NUL, so that text has a
    // NUL in the middle and one at the end. Without a length the string would stop at "nul".
    std::string const texts[] = {
        "plain",
        "quote \" and backslash \\ and slash /",
        "tab\tline\ncr\r",
        "\b\f\x01\x1f\x7f",
        std::string("nul\0inside", 11),
        "é ✓ 😀",
        "bad \xff\xfe utf-8",
        "cut \xe2\x9c",
        "",
    };
    for (auto const& text : texts) {
        SCOPED_TRACE(::testing::PrintToString(text));
        TaskCard card = sample();
        card.title = text;
        card.description = text;
        // The dump keeps non-ASCII characters as they are, and its replace handler writes U+FFFD
        // for bad bytes where the default handler would throw.
        OrderedJson const want = OrderedJson::array({to_json(card)});
        EXPECT_EQ(format_board({card}),
                  want.dump(2, ' ', false, OrderedJson::error_handler_t::replace));
        EXPECT_EQ(format_card(card),
                  to_json(card).dump(2, ' ', false, OrderedJson::error_handler_t::replace));
        // Bad bytes are replaced on writing and cannot come back equal, so only valid UTF-8 is
        // read back and compared.
        if (platform::is_valid_utf8(text)) {
            auto back = parse_board(format_board({card}));
            ASSERT_TRUE(back) << back.error();
            EXPECT_EQ(back->at(0).title, text);
        }
    }
}

TEST(ParseBoard, ReadsWhatFormatWroteAndIgnoresExtraMembers) {
    TaskCard second = sample();
    second.id = "task-2";
    second.column = "review";
    auto cards = parse_board(format_board({sample(), second}));
    ASSERT_TRUE(cards) << cards.error();
    ASSERT_EQ(cards->size(), 2u);
    EXPECT_EQ((*cards)[0].title, sample().title);
    EXPECT_EQ((*cards)[1].id, "task-2");
    EXPECT_EQ((*cards)[1].column, "review");

    std::string with_extra = format_board({sample()});
    // The extras go in ahead of the card's first member. Their nested "title" and "id" must not be
    // taken for the card's own.
    with_extra.insert(with_extra.find("\"id\""),
                      R"("priority": 3, "labels": [{"title": 1}, null], "meta": {"id": [2]}, )");
    auto extra = parse_board(with_extra);
    ASSERT_TRUE(extra) << extra.error();
    EXPECT_EQ(format_board(*extra), format_board({sample()}));
}

TEST(ParseBoard, RefusesAnythingButAnArrayOfCompleteCards) {
    // Seven of the eight members: a case adds "updatedAt" to complete the card, or leaves it out
    // or null to break it.
    std::string const full = R"("id":"a","title":"t","description":"","tag":"task",)"
                             R"("column":"todo","source":"cli","createdAt":"c")";
    struct Case {
        std::string text, error_part;
    };
    Case const cases[] = {
        {"", "parse error"},
        {"[\n  {\"id\": \"a\",\n", "line 3"},
        {"{}", "not a JSON array"},
        {"[1]", "task card 1 is not a JSON object"},
        {"[{" + full + R"(,"updatedAt":"u"}, {)" + full + "}]",
         "task card 2: missing member \"updatedAt\""},
        {"[{" + full + R"(,"updatedAt":null}])", "member \"updatedAt\" is not a string"},
        {R"([{"title":{"nested":"x"}}])", "task card 1: member \"title\" is not a string"},
        {"[[]]", "task card 1 is not a JSON object"},
        {"\"text\"", "not a JSON array"},
        {"[{" + full + R"(,"updatedAt":"u"}] trailing)", "parse error"},
        {"[{\"id\": \"\xff\"}]", "parse error"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto cards = parse_board(c.text);
        ASSERT_FALSE(cards);
        EXPECT_NE(cards.error().find(c.error_part), std::string::npos) << cards.error();
    }
}

} // namespace
} // namespace quietpad::tasks
