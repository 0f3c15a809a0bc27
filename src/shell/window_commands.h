#pragma once

#include <array>
#include <string_view>

namespace quietpad::shell {

// The commands the window answers itself, beside the dispatcher's table: they need the window
// (a folder dialog) or the executable (start at login, the version).

/// Asks the user for one folder; answers its path or null when cancelled.
inline constexpr std::string_view kPickFolderCommand = "shell_pick_folder";
/// Whether the application starts at login.
inline constexpr std::string_view kIsLoginItemEnabledCommand = "shell_is_login_item_enabled";
/// Switches start at login on or off.
inline constexpr std::string_view kSetLoginItemCommand = "shell_set_login_item";
/// The application's version.
inline constexpr std::string_view kGetVersionCommand = "shell_get_version";

/// All of them, for comparing with the page's command list.
inline constexpr std::array<std::string_view, 4> kWindowCommands = {
    kPickFolderCommand,
    kIsLoginItemEnabledCommand,
    kSetLoginItemCommand,
    kGetVersionCommand,
};

} // namespace quietpad::shell
