/*
 * Checks the base64 decoder from two sides: a table of short strings with hand-written answers,
 * and a round trip of long inputs. The table pins down what must be refused as well as what must
 * decode. The round trip encodes with its own small loop, so decoder and expectation share no
 * code. The two tests share no state.
 */
#include "platform/base64.h"

#include <gtest/gtest.h>

namespace quietpad {
namespace {

TEST(DecodeBase64, AcceptsOnlyStrictStandardBase64) {
    struct Case {
        std::string_view in;
        // nullopt means the input must be refused; an empty view means success with no bytes, as
        // for "".
        std::optional<std::string_view> want;
    };
    using namespace std::string_view_literals;
    // Literals with a NUL inside need the sv suffix: without it the view would end at the first
    // NUL.
    const Case kCases[] = {
        {"", ""},
        {"Zg==", "f"},
        {"Zm8=", "fo"},
        {"Zm9v", "foo"},
        {"Zm9vYmFy", "foobar"},
        {"+/+/", "\xfb\xff\xbf"},
        {"AAEC/w==", "\x00\x01\x02\xff"sv},
        // Fill missing, short or misplaced.
        {"Zg", std::nullopt},
        {"Zg=", std::nullopt},
        {"Zm9", std::nullopt},
        {"Zg==Zg==", std::nullopt},
        {"Z===", std::nullopt},
        {"====", std::nullopt},
        {"Zm=v", std::nullopt},
        // Leftover bits that a standard encoder leaves zero.
        {"Zh==", std::nullopt},
        {"Zm9=", std::nullopt},
        // Characters outside the alphabet: URL-safe letters, white space, line breaks, NUL.
        {"-_-_", std::nullopt},
        {"Zm9v Zm9v", std::nullopt},
        {"Zm9v\nZm9v", std::nullopt},
        {"Zm9v\r\n", std::nullopt},
        {" Zm9v", std::nullopt},
        {"Zm\0v"sv, std::nullopt},
        {"Zm9v\xc3\xa9==", std::nullopt},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(std::string(c.in));
        auto const got = platform::decode_base64(c.in);
        if (c.want) {
            ASSERT_TRUE(got);
            EXPECT_EQ(*got, *c.want);
        } else {
            // *got is evaluated only when the check fails, so there is a value to print.
            EXPECT_FALSE(got) << *got;
        }
    }
}

TEST(DecodeBase64, RoundTripsEveryByteValue) {
    // "AAECAwQF…" is the encoding of bytes 0..255; built here by a plain encoder of the test's own.
    constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
    // 253 and 256 leave one byte over (two '='), 254 leaves two (one '='), 255 none; only 256
    // includes byte 255.
    for (std::size_t length : {253u, 254u, 255u, 256u}) {
        std::string const input = bytes.substr(0, length);
        std::string encoded;
        for (std::size_t i = 0; i < input.size(); i += 3) {
            std::uint32_t group = 0;
            std::size_t const n = std::min<std::size_t>(3, input.size() - i);
            for (std::size_t k = 0; k < 3; ++k)
                group = (group << 8) | (k < n ? static_cast<unsigned char>(input[i + k]) : 0u);
            // n bytes give n + 1 letters, then fill. At length 253 the last byte, 0xFC, makes
            // group 0xFC0000 and so "/A==".
            for (std::size_t k = 0; k < 4; ++k)
                encoded += k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 63] : '=';
        }
        SCOPED_TRACE(length);
        EXPECT_EQ(platform::decode_base64(encoded), input);
    }
}

} // namespace
} // namespace quietpad
