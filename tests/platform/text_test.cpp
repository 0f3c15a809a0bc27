#include "platform/text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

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

// A search with an ASCII needle lower-cases the text with ascii_lower_into instead of ICU when
// ascii_lowering_is_exact allows it; both must then find the same needles.
TEST(Text, AsciiLoweringFindsWhatFullLoweringFinds) {
    struct Case {
        std::string text, needle;
        bool exact, found;
    };
    const Case kCases[] = {
        {"The Flaky TEST", "flaky test", true, true},
        {"caf\xC3\xA9 KEY", "key", true, true},    // é beside the match
        {"\xC3\xA9t\xC3\xA9", "ete", true, false}, // été is not "ete"
        {"Stra\xC3\x9F"
         "e",
         "strasse", true, false}, // ß does not lower to "ss"
        {"STRA\xE1\xBA\x9E"
         "E",
         "stra", true, true},                      // capital sharp s
        {"\xCE\x9F\xCE\xA3 os", "os", true, true}, // ΟΣ lowers to ος, not "os"
        {"\xCE\x9F\xCE\xA3", "o", true, false},
        {"10 \xE2\x84\xAA", "10 k", false, true}, // Kelvin sign lowers to 'k'
        {"\xE2\x84\xAA"
         "elvin",
         "kelvin", false, true},
        {"\xC4\xB0stanbul", "istanbul", false, false}, // İ lowers to i + U+0307
        {"\xC4\xB0", "i", false, true},
        {"D\xC4\xB0R", "di", false, true},
        {"\xE2\x84\xAB", "a", true, false}, // Angstrom sign lowers to å
        {"\xEF\xBC\xA1"
         "BC",
         "abc", true, false}, // fullwidth A is not ASCII
    };
    std::string folded;
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.text);
        auto const lower = to_lower(c.text);
        ASSERT_TRUE(lower) << lower.error();
        EXPECT_EQ(lower->find(c.needle) != std::string::npos, c.found);
        EXPECT_EQ(ascii_lowering_is_exact(c.text), c.exact);
        if (c.exact) {
            ascii_lower_into(c.text, folded);
            EXPECT_EQ(folded.find(c.needle) != std::string::npos, c.found);
        }
    }
}

// The exceptions ascii_lowering_is_exact knows must be all the code points whose lower case holds
// an ASCII byte, in the ICU this build loads.
TEST(Text, OnlyTheKnownCodePointsLowerToAscii) {
    std::string utf8;
    for (char32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        utf8.clear();
        if (cp < 0x800) {
            utf8 += static_cast<char>(0xC0 | (cp >> 6));
        } else if (cp < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (cp >> 12));
            utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (cp >> 18));
            utf8 += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        }
        utf8 += static_cast<char>(0x80 | (cp & 0x3F));
        auto const lower = to_lower(utf8);
        ASSERT_TRUE(lower) << lower.error();
        bool const has_ascii = std::any_of(lower->begin(), lower->end(), [](char ch) {
            return static_cast<unsigned char>(ch) < 0x80;
        });
        if (has_ascii == ascii_lowering_is_exact(utf8))
            ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(cp);
    }
}

TEST(Text, AsciiHelpersTreatEveryByteAtEveryOffset) {
    // Every byte value at every position of an eight-byte word, and tails shorter than a word.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    std::string folded;
    for (std::size_t offset = 0; offset < 9; ++offset) {
        std::string_view const text = std::string_view(all).substr(offset);
        ascii_lower_into(text, folded);
        ASSERT_EQ(folded.size(), text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            auto const c = static_cast<unsigned char>(text[i]);
            auto const want = c >= 'A' && c <= 'Z' ? c + 32 : c;
            ASSERT_EQ(static_cast<unsigned char>(folded[i]), want) << "byte " << int(c);
        }
    }
    for (std::size_t length = 0; length < 20; ++length) {
        std::string text(length, 'a');
        EXPECT_TRUE(is_ascii(text));
        for (std::size_t i = 0; i < length; ++i) {
            text[i] = '\x80';
            EXPECT_FALSE(is_ascii(text)) << length << " " << i;
            text[i] = '\x7F';
        }
        EXPECT_TRUE(is_ascii(text));
    }
}

// ICU is loaded by the first lower-casing of non-ASCII text, not before. Checked in a fresh
// process, as other tests of this executable load it.
TEST(Text, IcuIsLoadedOnlyForNonAsciiText) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto const icu_mapped = [] {
        std::ifstream maps("/proc/self/maps");
        std::string const text{std::istreambuf_iterator<char>(maps), {}};
        return text.find("libicuuc") != std::string::npos;
    };
    EXPECT_EXIT(
        {
            bool const before = icu_mapped();
            bool const ascii_ok = to_lower("ASCII Only").value_or("") == "ascii only";
            bool const after_ascii = icu_mapped();
            bool const other_ok = to_lower("\xC3\x89T\xC3\x89").value_or("") == "\xC3\xA9t\xC3\xA9";
            bool const after_other = icu_mapped();
            std::exit(!before && ascii_ok && !after_ascii && other_ok && after_other ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace quietpad::platform
