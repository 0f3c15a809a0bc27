// The one-pass board reader against a document reading of the same text by the JSON library:
// whatever it takes, it must take exactly as the library reads it.
#include "support/board_document.h"
#include "tasks/board_scan.h"
#include "tasks/task_json.h"

#include <gtest/gtest.h>

namespace quietpad::tasks {
namespace {

using testing::document_cards;

std::string describe(const std::vector<TaskCard>& cards) {
    return format_board(cards);
}

// Checks one text: when the quick reader takes it, the document reading must agree card for
// card; answers whether it was taken.
bool taken_alike(std::string_view text) {
    auto const scanned = scan_board(text);
    if (!scanned)
        return false;
    auto const document = document_cards(text);
    EXPECT_TRUE(document) << "taken, but the JSON library refuses it";
    if (document) {
        EXPECT_EQ(describe(*scanned), describe(*document));
    }
    return true;
}

// One card in the given member text; `tail` comes after the last member.
std::string card_text(std::string_view title, std::string_view tail = "") {
    return R"({"id":"task-1","title":)" + std::string(title) +
           R"(,"description":"d","tag":"task","column":"todo","source":"cli",)"
           R"("createdAt":"c","updatedAt":"u")" +
           std::string(tail) + "}";
}

TEST(ScanBoard, TakesBoardsOfStringMembersAsTheJsonLibraryReadsThem) {
    std::string const cases[] = {
        "[]",
        " \r\n\t[ \n ] \n",
        "[" + card_text(R"("plain")") + "]",
        "[" + card_text(R"("q \" b \\ s \/ \b\f\n\r\t")") + "]",
        "[" + card_text(R"("\u00e9\u00E9 \u2713 \ud83d\ude00 \u0000 nul")") + "]",
        "[" + card_text("\"é ✓ 😀 \x7f\"") + "]",
        "[" + card_text(R"("")") + "]",
        "[" + card_text(R"("first")", R"(,"title":"second")") + "]",
        "[" + card_text(R"("t")", R"(,"priority":"high","é":"x")") + "]",
        "[\n  " + card_text(R"("a")") + " ,\n  " + card_text(R"("b")") + "\n]",
        format_board({TaskCard{"task-2", "Title \"quoted\"\n", "", "bug", "doing", "ai",
                               "2026-01-01T00:00:00+00:00", "2026-01-02T00:00:00+00:00"}}),
    };
    for (auto const& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(taken_alike(text));
    }
}

TEST(ScanBoard, LeavesEveryOtherTextToTheJsonReader) {
    std::string const cases[] = {
        "",
        "{}",
        "\xEF\xBB\xBF[]",
        "[] x",
        "[{}]",
        "[1]",
        "[" + card_text(R"("t")") + ",]",
        "[" + card_text(R"("t")") + "",
        "[" + card_text(R"("t")", R"(,"priority":3)") + "]",
        "[" + card_text(R"("t")", R"(,"labels":["a"])") + "]",
        "[" + card_text("null") + "]",
        "[" + card_text(R"("t")", ",") + "]",
        "[" + card_text("\"tab\tinside\"") + "]",
        "[" + card_text("\"bad \xff byte\"") + "]",
        "[" + card_text("\"cut \xe2\x9c\"") + "]",
        "[" + card_text("\"split \xc3\\u00a9\"") + "]",
        "[" + card_text(R"("lone \ud83d")") + "]",
        "[" + card_text(R"("low \ude00")") + "]",
        "[" + card_text(R"("pair \ud83d\u0041")") + "]",
        "[" + card_text(R"("pair \ud83d\ue000")") + "]",
        "[" + card_text(R"("short \u12")") + "]",
        "[" + card_text(R"("bad \x")") + "]",
        R"([{"\u0069d":"task-1","title":"t","description":"d","tag":"task","column":"todo",)"
        R"("source":"cli","createdAt":"c","updatedAt":"u"}])",
        R"([{"title":"t","description":"d","tag":"task","column":"todo","source":"cli",)"
        R"("createdAt":"c","updatedAt":"u"}])",
    };
    for (auto const& text : cases) {
        SCOPED_TRACE(::testing::PrintToString(text));
        EXPECT_FALSE(scan_board(text));
    }
}

// Every one-byte change of a small board full of escapes, read both ways: what the quick reader
// takes, the library must read the same. Most changes break the text and are left alone; the
// ones that keep it a board show up as taken.
TEST(ScanBoard, AgreesWithTheJsonLibraryOnEveryOneByteChangeOfABoard) {
    std::string const seed = "[\n " + card_text(R"("a\"b\\c\u00e9\ud83d\ude00\/\n")") + ",\n " +
                             card_text("\"é✓\"", R"(,"x":"y")") + "\n]";
    ASSERT_TRUE(taken_alike(seed));
    using namespace std::string_literals;
    std::string const replacements = "\"\\/{}[],: \tu0aDdbn\x01\x7f\0\x80\xbf\xc3\xe2\xed\xf0\xff"s;
    int taken = 0;
    for (std::size_t at = 0; at < seed.size(); ++at) {
        std::string removed = seed;
        removed.erase(at, 1);
        {
            SCOPED_TRACE(::testing::PrintToString(removed));
            taken += taken_alike(removed);
        }
        for (char c : replacements) {
            if (seed[at] == c)
                continue;
            std::string changed = seed;
            changed[at] = c;
            SCOPED_TRACE(::testing::PrintToString(changed));
            taken += taken_alike(changed);
        }
    }
    EXPECT_GT(taken, 100);
}

} // namespace
} // namespace quietpad::tasks
