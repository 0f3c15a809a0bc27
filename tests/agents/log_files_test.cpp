#include "agents/log_files.h"
#include "support/temp_home.h"

#include <gmock/gmock.h>

namespace quietpad {
namespace {

namespace fs = std::filesystem;
using LogFilesTest = testing::TempHome;

TEST(FolderSlug, EveryUtf16UnitButAsciiLettersAndDigitsBecomesOneDash) {
    struct Case {
        const char* folder;
        const char* slug;
    } const cases[] = {
        {"/home/dev/code/web-app", "-home-dev-code-web-app"},
        {"/home/dev/my.web_app x", "-home-dev-my-web-app-x"},
        {"/home/dev/caf\xc3\xa9", "-home-dev-caf-"}, // é: one unit
        {"/home/dev/\xe2\x82\xac"
         "1",
         "-home-dev--1"},                                           // €: one unit
        {"/home/dev/rocket\xf0\x9f\x9a\x80", "-home-dev-rocket--"}, // 🚀: a surrogate pair
        {"/home/dev/Z9", "-home-dev-Z9"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(agents::folder_slug(c.folder), c.slug) << c.folder;
}

TEST(SplitLines, CutsAtLineFeedsAndDropsOneCarriageReturn) {
    EXPECT_THAT(agents::split_lines("a\r\nb\n\nc"), ::testing::ElementsAre("a", "b", "", "c"));
    EXPECT_THAT(agents::split_lines("a\r\r\n"), ::testing::ElementsAre("a\r"));
    EXPECT_THAT(agents::split_lines(""), ::testing::ElementsAre());
}

TEST_F(LogFilesTest, TailStartsAtThePositionOrWhereItIsSafeTo) {
    auto const log = write(home() / "log.jsonl", "{\"a\":1}\n{\"b\":\"\xc3\xa9\"}\n{\"c\":3}\n");
    struct Case {
        std::uint64_t start;
        const char* text;
    } const cases[] = {
        {0, "{\"a\":1}\n{\"b\":\"\xc3\xa9\"}\n{\"c\":3}\n"},
        {8, "{\"b\":\"\xc3\xa9\"}\n{\"c\":3}\n"},
        {15, "{\"c\":3}\n"},                                   // inside "é": the line is skipped
        {999, "{\"a\":1}\n{\"b\":\"\xc3\xa9\"}\n{\"c\":3}\n"}, // past the end: replaced
    };
    for (auto const& c : cases) {
        auto const tail = agents::read_log_tail(log, c.start);
        ASSERT_TRUE(tail) << c.start;
        EXPECT_EQ(tail->text, c.text) << c.start;
        EXPECT_EQ(tail->end, 27u) << c.start;
    }
    EXPECT_FALSE(agents::read_log_tail(home() / "missing.jsonl", 0));
}

TEST_F(LogFilesTest, FirstLineIsReadUpToItsFeed) {
    EXPECT_EQ(agents::first_line(write(home() / "a", "{\"x\":1}\r\nrest\n")), "{\"x\":1}");
    EXPECT_EQ(agents::first_line(write(home() / "b", "no feed")), "no feed");
    EXPECT_EQ(agents::first_line(write(home() / "c", "")), "");
    EXPECT_FALSE(agents::first_line(home() / "missing"));
}

} // namespace
} // namespace quietpad
