#include "platform/text.h"
#include "platform/utf8.h"

#include <gtest/gtest.h>

namespace quietpad::platform {

TEST(Utf8, ValidityAndReplacement) {
    struct Case {
        std::string in;
        bool valid;
        std::string replaced;
    };
    const Case kCases[] = {
        {"plain", true, "plain"},
        {"caf\xC3\xA9 \xE2\x80\xA6 \xF0\x9F\x98\x80", true,
         "caf\xC3\xA9 \xE2\x80\xA6 \xF0\x9F\x98\x80"},
        {"a\xFFz", false, "a\xEF\xBF\xBDz"},
        {"overlong \xC0\xAF", false, "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate \xED\xA0\x80", false, "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"cut \xE2\x80", false, "cut \xEF\xBF\xBD"},
        {"too big \xF4\x90\x80\x80", false,
         "too big \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::string("nul\0inside", 10), true, std::string("nul\0inside", 10)},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(is_valid_utf8(c.in), c.valid);
        EXPECT_EQ(to_valid_utf8(c.in), c.replaced);
    }
}

TEST(Utf8, FloorNeverSplitsACharacter) {
    std::string const text = "ab\xE2\x80\xA6"
                             "c"; // a, b, ellipsis (3 bytes), c
    EXPECT_EQ(utf8_floor(text, 2), 2u);
    EXPECT_EQ(utf8_floor(text, 3), 2u);
    EXPECT_EQ(utf8_floor(text, 4), 2u);
    EXPECT_EQ(utf8_floor(text, 5), 5u);
    EXPECT_EQ(utf8_floor(text, 99), text.size());
}

TEST(Text, TrimRemovesUnicodeWhiteSpace) {
    struct Case {
        std::string in, want;
    };
    const Case kCases[] = {
        {"  x  ", "x"},
        {"\t\r\n x y \n", "x y"},
        {"\xC2\xA0nbsp\xE3\x80\x80", "nbsp"},
        {"\xE2\x80\xA8line sep\xE2\x80\xA9", "line sep"},
        {"\xE2\x80\xA6", "\xE2\x80\xA6"}, // an ellipsis is not white space
        {"   ", ""},
        {"", ""},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(trim(c.in), c.want);
    }
}

TEST(Text, LowerCaseUsesFullUnicodeMapping) {
    struct Case {
        std::string in, want;
    };
    const Case kCases[] = {
        {"Hello WORLD", "hello world"},
        {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9"}, // ÉTÉ -> été
        {"\xCE\x9F\xCE\xA3", "\xCE\xBF\xCF\x82"},   // ΟΣ -> ος (final sigma)
        {"\xC4\xB0", "i\xCC\x87"},                  // İ -> i + combining dot
        {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
         "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(to_lower(c.in), c.want);
    }
}

} // namespace quietpad::platform
