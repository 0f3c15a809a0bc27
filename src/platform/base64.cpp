#include "platform/base64.h"

#include <array>
#include <cstdint>

namespace quietpad::platform {

namespace {

constexpr std::int8_t kInvalid = -1;

constexpr std::array<std::int8_t, 256> make_table() {
    std::array<std::int8_t, 256> table{};
    table.fill(kInvalid);
    constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}

constexpr auto kTable = make_table();

} // namespace

std::optional<std::string> decode_base64(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::size_t fill = 0;
    if (!text.empty() && text.back() == '=')
        fill = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;

    std::string out;
    out.reserve(text.size() / 4 * 3);
    std::size_t const data_chars = text.size() - fill;
    std::uint32_t bits = 0;
    int bit_count = 0;
    for (std::size_t i = 0; i < data_chars; ++i) {
        std::int8_t const value = kTable[static_cast<unsigned char>(text[i])];
        if (value == kInvalid) // also catches an "=" before the end
            return std::nullopt;
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        bit_count += 6;
        if (bit_count >= 8) {
            bit_count -= 8;
            out.push_back(static_cast<char>((bits >> bit_count) & 0xFF));
        }
    }
    // With one fill character the last group carries 18 bits, of which 2 are left over; with two,
    // 12 bits and 4 left over. Any of those set means a different encoder wrote the text, or it
    // was damaged.
    if ((bits & ((1u << bit_count) - 1)) != 0)
        return std::nullopt;
    return out;
}

} // namespace quietpad::platform
