#pragma once

#include <array>
#include <filesystem>
#include <string_view>

namespace quietpad::watcher {

/// The words whose presence anywhere in a path's text marks a change as noise: dependency,
/// build and git object folders.
inline constexpr std::array<std::string_view, 5> kIgnoredWords = {"node_modules", "target",
                                                                  ".git/objects", "dist", ".next"};

/// True when the path, as display text (ill-formed bytes replaced), contains one of the ignored
/// words anywhere, the root's own part included: "src/distance.ts" and "/home/u/targets/app" are
/// ignored, ".git/index" is not. A plain substring test; it cannot fail.
bool is_ignored_path(const std::filesystem::path& path);

} // namespace quietpad::watcher
