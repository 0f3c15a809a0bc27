#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::mcp {

/// The most bytes of text one tool reply carries: 80 KB, well inside what agents take from a
/// tool without cutting it themselves (some warn at about 10,000 tokens and cut at 25,000).
inline constexpr std::size_t kReplyLimitBytes = 80u * 1024u;

/// How to ask for less, for a reply that was cut without a more particular hint.
inline constexpr std::string_view kGeneralNarrowing =
    "ask for less, for example with a date, a session, a project or a narrower query.";

/// How a listing names what it lists, and how to ask for less, for the line that says what was
/// left out: "… 312 more entries left out (reply limit 80 KB): " followed by `narrowing`.
struct ListingWords {
    std::string_view one;       ///< "entry"
    std::string_view many;      ///< "entries"
    std::string_view narrowing; ///< "pass a date, a session or a narrower query."
};

/// `head` followed by as many whole `items`, in order, as fit in `limit` bytes together with a
/// last line that says how many were left out and how to narrow the request. When not even the
/// first item fits, its beginning is kept (cut at a line end or at least between two UTF-8
/// characters) and the line says so. Everything at once when it fits.
std::string fit_listing(std::string head, const std::vector<std::string>& items,
                        const ListingWords& words, std::size_t limit = kReplyLimitBytes);

/// `text` when it fits in `limit` bytes; else its beginning, cut at a line end when one is near
/// the limit and never inside a UTF-8 character, and a last line saying how many bytes were left
/// out and how to narrow the request (`narrowing`).
std::string cap_reply(std::string text, std::string_view narrowing,
                      std::size_t limit = kReplyLimitBytes);

} // namespace quietpad::mcp
