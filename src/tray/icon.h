#pragma once

#include <cstdint>
#include <vector>

namespace quietpad::tray {

/// The tray icon's side in pixels.
inline constexpr int kIconSize = 32;

/// The tray figure (the logo's outline: a notepad with rings) as 32 by 32 pixels, in the
/// StatusNotifierItem's byte order (ARGB, big-endian, row by row): grey (138, 138, 138) while
/// idle, red (239, 35, 60) while watching, transparent around it.
std::vector<std::uint8_t> icon_argb(bool watching);

} // namespace quietpad::tray
