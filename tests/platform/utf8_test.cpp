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

} // namespace quietpad::platform
