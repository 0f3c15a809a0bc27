#pragma once

// The values the store writer's loop modes write, shared with the tests that check what a killed
// writer left behind: each value names its own number, so a reader can rebuild it and tell a whole
// value from a cut or mixed one.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quietpad::testing {

/// "v<n>:" followed by one letter chosen by n, `bytes` long in all (never shorter than the
/// prefix). No white space, so trimming readers keep it as it is.
inline std::string numbered_value(std::uint64_t n, std::size_t bytes) {
    std::string out = "v" + std::to_string(n) + ":";
    if (out.size() < bytes)
        out.append(bytes - out.size(), static_cast<char>('a' + n % 26));
    return out;
}

/// The number of a value that is exactly `numbered_value(n, bytes)`; none for anything else.
inline std::optional<std::uint64_t> value_number(std::string_view value, std::size_t bytes) {
    if (!value.starts_with('v'))
        return std::nullopt;
    auto const colon = value.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::uint64_t n = 0;
    auto const [end, ec] = std::from_chars(value.data() + 1, value.data() + colon, n);
    if (ec != std::errc{} || end != value.data() + colon)
        return std::nullopt;
    if (value != numbered_value(n, bytes))
        return std::nullopt;
    return n;
}

} // namespace quietpad::testing
