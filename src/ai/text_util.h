#pragma once

// Small text helpers shared by the ai module. White space is Unicode White_Space, as in
// `platform::trim`.

#include <string>
#include <string_view>

namespace quietpad::ai::text {

std::string_view trim_start(std::string_view s);
std::string_view trim_end(std::string_view s);

/// Every occurrence of `from` replaced by `to`, scanning left to right without overlaps.
std::string replace_all(std::string_view s, std::string_view from, std::string_view to);

/// The fenced diff block "Diff:\n```diff\n<diff>\n```", shared by entry drafting and commit
/// matching.
std::string fenced_diff(std::string_view diff);

} // namespace quietpad::ai::text
