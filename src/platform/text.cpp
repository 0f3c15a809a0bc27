#include "platform/text.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace quietpad::platform {
namespace {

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

std::string to_lower(std::string_view text) {
    bool ascii = true;
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        std::string out(text);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return out;
    }
    auto ustr = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    ustr.toLower(icu::Locale::getRoot());
    std::string out;
    ustr.toUTF8String(out);
    return out;
}

} // namespace quietpad::platform
