#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace quietpad::tasks {

/// How a byte inside a JSON string is handled by the board's reader and writer.
enum class StringByte : std::uint8_t {
    Plain, ///< copied as it stands
    Stop,  ///< a quote, a backslash or a control byte: escaped when written, ends a plain run
    High,  ///< part of a multi-byte UTF-8 sequence, whose form must be checked
};

/// The kind of every byte value.
inline constexpr std::array<StringByte, 256> kStringBytes = [] {
    std::array<StringByte, 256> kinds{};
    for (unsigned c = 0; c < 256; ++c) {
        if (c < 0x20 || c == '"' || c == '\\')
            kinds[c] = StringByte::Stop;
        else if (c >= 0x80)
            kinds[c] = StringByte::High;
    }
    return kinds;
}();

/// The kind of one byte.
inline StringByte string_byte(char c) {
    return kStringBytes[static_cast<unsigned char>(c)];
}

/// The first byte from `p` on that is not Plain, or `end`. Eight bytes are looked at together
/// while none of them is special; the exact byte is then found one by one.
inline const char* skip_plain(const char* p, const char* end) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    // Nonzero when some byte of `w` is zero; a false hit can only follow a true one.
    auto const has_zero = [](std::uint64_t w) { return (w - kOnes) & ~w & kHighs; };
    while (end - p >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        std::uint64_t const special = has_zero(w ^ (kOnes * '"')) | has_zero(w ^ (kOnes * '\\')) |
                                      ((w - kOnes * 0x20) & ~w & kHighs) | (w & kHighs);
        if (special != 0)
            break;
        p += 8;
    }
    while (p != end && string_byte(*p) == StringByte::Plain)
        ++p;
    return p;
}

} // namespace quietpad::tasks
