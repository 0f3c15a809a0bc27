#pragma once

#include "platform/result.h"

#include <filesystem>
#include <string>

namespace quietpad::platform {

namespace fs = std::filesystem;

/// Where the per-user start-at-login registration lives. Linux: the XDG autostart entry
/// "$XDG_CONFIG_HOME/autostart/com.quietpad.Quietpad.desktop". macOS: the launch agent
/// "~/Library/LaunchAgents/com.quietpad.Quietpad.plist". Fails with
/// "Cannot resolve OS app-data directory" when there is no home folder.
[[nodiscard]] Result<fs::path> login_item_path();

/// The registration's content: starts `executable` without arguments at login.
std::string login_item_text(const fs::path& executable);

/// A path quoted for the Exec key of a desktop entry: as it stands when it needs no quoting,
/// else in double quotes with `"`, `` ` ``, `$` and `\` escaped, and every `\` of the result
/// doubled again as the entry's string syntax asks.
std::string desktop_exec_quote(const std::string& path);

/// Whether the registration exists; on Linux an entry "quietpad.desktop" left by an earlier
/// version counts too.
bool login_item_enabled();

/// On: writes the registration for `executable` (folders created). Off: removes it; already off
/// is no error. Either way an entry left by an earlier version is removed. Failures are the
/// system's error text.
[[nodiscard]] Result<void> set_login_item(bool enabled, const fs::path& executable);

} // namespace quietpad::platform
