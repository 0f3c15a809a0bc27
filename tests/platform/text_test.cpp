#include "platform/text.h"

#include <gtest/gtest.h>

namespace quietpad::platform {

TEST(Text, TrimRemovesUnicodeWhiteSpace) {
    struct Case {
        std::string in, want;
    };
    const Case kCases[] = {
        {"  x  ", "x"},
        {"\t\r\n x y \n", "x y"},
        {"\xC2\xA0nbsp\xE3\x80\x80", "nbsp"},
        {"\xE2\x80\xA8line sep\xE2\x80\xA9", "line sep"},
        {"\xE2\x80\xA6", "\xE2\x80\xA6"},                     // an ellipsis is not white space
        {"\xC2\x85next line\xE1\x9A\x80", "next line"},       // U+0085, U+1680
        {"\xE2\x80\x8Athin\xE2\x80\xAF\xE2\x81\x9F", "thin"}, // U+200A, U+202F, U+205F
        {"\xE2\x80\x8Bzero width\xE2\x80\x8B", "\xE2\x80\x8Bzero width\xE2\x80\x8B"},
        {"a \xC2\xA0 b", "a \xC2\xA0 b"}, // white space inside stays
        {"   ", ""},
        {"\xE3\x80\x80\xC2\xA0", ""},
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
        {"Mixed \xC3\x84SCII", "mixed \xC3\xA4scii"}, // one non-ASCII letter leaves the fast path
        {"already lower 123 !?", "already lower 123 !?"},
        {"[@`{]", "[@`{]"},           // the bytes around 'A'..'Z' stay
        {"\xE1\xBA\x9E", "\xC3\x9F"}, // capital sharp s -> sharp s
        {"", ""},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(to_lower(c.in), c.want);
    }
}

} // namespace quietpad::platform
