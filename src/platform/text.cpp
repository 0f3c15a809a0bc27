#include "platform/text.h"

#include "platform/unicode_case.h"

#include <cstdint>
#include <cstring>

namespace quietpad::platform {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

std::uint64_t word_at(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

bool is_ascii_space(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Length of the white-space code point that starts at `i`, or 0.
std::size_t space_at(std::string_view s, std::size_t i) {
    auto const c = static_cast<unsigned char>(s[i]);
    if (c < 0x80)
        return is_ascii_space(c) ? 1 : 0;
    auto const at = [&](std::size_t k) {
        return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u;
    };
    if (c == 0xC2 && (at(1) == 0x85 || at(1) == 0xA0))
        return 2; // U+0085, U+00A0
    if (c == 0xE1 && at(1) == 0x9A && at(2) == 0x80)
        return 3; // U+1680
    if (c == 0xE2 && at(1) == 0x80 &&
        ((at(2) >= 0x80 && at(2) <= 0x8A) || at(2) == 0xA8 || at(2) == 0xA9 || at(2) == 0xAF))
        return 3; // U+2000..U+200A, U+2028, U+2029, U+202F
    if (c == 0xE2 && at(1) == 0x81 && at(2) == 0x9F)
        return 3; // U+205F
    if (c == 0xE3 && at(1) == 0x80 && at(2) == 0x80)
        return 3; // U+3000
    return 0;
}

// Length of the white-space code point that ends just before `end`, or 0.
std::size_t space_before(std::string_view s, std::size_t end) {
    for (std::size_t len = 1; len <= 3 && len <= end; ++len) {
        if (space_at(s.substr(0, end), end - len) == len)
            return len;
    }
    return 0;
}

} // namespace

std::string_view trim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t const n = space_at(text, begin);
        if (n == 0)
            break;
        begin += n;
    }
    std::size_t end = text.size();
    while (end > begin) {
        std::size_t const n = space_before(text, end);
        if (n == 0)
            break;
        end -= n;
    }
    return text.substr(begin, end - begin);
}

Result<std::string> to_lower(std::string_view text) {
    if (!is_ascii(text))
        return unicode_to_lower(text);
    std::string out;
    ascii_lower_into(text, out);
    return out;
}

bool is_ascii(std::string_view text) {
    // Eight bytes at a time: the searched texts are a few kilobytes each and mostly ASCII.
    std::uint64_t high = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8)
        high |= word_at(text.data() + i);
    for (; i < text.size(); ++i)
        high |= static_cast<unsigned char>(text[i]);
    return (high & kHighBits) == 0;
}

void ascii_lower_into(std::string_view text, std::string& out) {
    out.resize(text.size());
    char* const dest = out.data();
    std::size_t i = 0;
    // Eight bytes at a time, without branches: a byte is upper case when it is ASCII, at least
    // 'A' and not above 'Z'; adding 0x20 to those lower-cases them.
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t const word = word_at(text.data() + i);
        std::uint64_t const low7 = word & ~kHighBits;
        std::uint64_t const at_least_a = low7 + kOnes * (0x80 - 'A');
        std::uint64_t const above_z = low7 + kOnes * (0x7F - 'Z');
        std::uint64_t const upper = ~word & at_least_a & ~above_z & kHighBits;
        std::uint64_t const lowered = word | (upper >> 2);
        std::memcpy(dest + i, &lowered, 8);
    }
    for (; i < text.size(); ++i) {
        auto const c = static_cast<unsigned char>(text[i]);
        dest[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
}

bool ascii_lowering_is_exact(std::string_view text) {
    if (is_ascii(text))
        return true;
    // U+0130 is C4 B0 in UTF-8 and U+212A is E2 84 AA. ICU's root-locale lower-casing maps no
    // other code point to anything holding ASCII (checked over every code point).
    return text.find("\xC4\xB0") == std::string_view::npos &&
           text.find("\xE2\x84\xAA") == std::string_view::npos;
}

} // namespace quietpad::platform
