#pragma once

#include <array>
#include <string_view>

namespace quietpad::storage {

/// The eleven entry tags, in the order the drafting prompt lists them and the page offers them
/// (ui/src/components/tags.ts holds the same list; a test compares the two).
inline constexpr std::array<std::string_view, 11> kEntryTags = {
    "bugfix",     "feature",  "refactor", "performance", "ui",     "configuration",
    "experiment", "decision", "question", "note",        "update",
};

/// The tag entries fall back to: the plain draft's, and the look the page gives unknown tags.
inline constexpr std::string_view kFallbackTag = "update";

/// True when `tag` is exactly one of the entry tags (same letters, same case).
bool is_entry_tag(std::string_view tag);

} // namespace quietpad::storage
