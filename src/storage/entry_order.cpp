/*
 * Turns ids into sort keys and compares the keys as tuples: whether there is a number, the number,
 * then the whole id. Both public comparisons share that one step and differ only in how they take
 * the number out of the id.
 */
#include "storage/entry_order.h"

#include <charconv>
#include <string_view>
#include <tuple>

namespace quietpad::storage {
namespace {

std::optional<std::uint32_t> parse_number(std::string_view digits) {
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    auto const [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The digits must fill the whole text: "42x" stops early and 4294967296 overflows, and either
    // leaves the id unnumbered instead of giving a partial value.
    if (ec != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// Numbered names after the others, then by number, then by bytes.
bool before(std::optional<std::uint32_t> an, std::string_view a, std::optional<std::uint32_t> bn,
            std::string_view b) {
    return std::tuple(an.has_value(), an.value_or(0), a) <
           std::tuple(bn.has_value(), bn.value_or(0), b);
}

std::optional<std::uint32_t> session_number(std::string_view id) {
    constexpr std::string_view kPrefix = "session-";
    if (!id.starts_with(kPrefix))
        return std::nullopt;
    return parse_number(id.substr(kPrefix.size()));
}

} // namespace

std::optional<std::uint32_t> entry_number(std::string_view id) {
    auto const first = id.find('-');
    if (first == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = id.substr(first + 1);
    // Without a second hyphen, find gives npos and substr takes all that is left, so "entry-042"
    // also gives 42.
    return parse_number(rest.substr(0, rest.find('-')));
}

bool written_before(std::string_view a, std::string_view b) {
    return before(entry_number(a), a, entry_number(b), b);
}

bool opened_before(std::string_view a, std::string_view b) {
    return before(session_number(a), a, session_number(b), b);
}

} // namespace quietpad::storage
