#pragma once

#include <array>
#include <cstdint>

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

} // namespace quietpad::tasks
