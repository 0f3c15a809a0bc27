#pragma once

#include "platform/result.h"

#include <filesystem>
#include <optional>
#include <string>

namespace quietpad::platform {

namespace fs = std::filesystem;

/// The user's own entry in the password database: the home folder and the login shell, each
/// empty when the entry leaves it empty.
struct UserAccount {
    std::string home;
    std::string shell;
};

/// The entry of the user the process runs as, read safely from any thread; none when the
/// database has no entry for it.
std::optional<UserAccount> user_account();

/// The user's home folder: $HOME, else the password database; none when neither answers.
std::optional<fs::path> home_dir();

/// The per-user configuration folder. Linux: $XDG_CONFIG_HOME when absolute, else ~/.config.
/// macOS: ~/Library/Application Support. None without a home folder.
std::optional<fs::path> config_dir();

/// The user's Desktop folder. Linux: $XDG_DESKTOP_DIR, else the XDG_DESKTOP_DIR line of
/// user-dirs.dirs in the configuration folder, else ~/Desktop. macOS: ~/Desktop.
std::optional<fs::path> desktop_dir();

/// The absolute path of the running executable, or the system's error text.
[[nodiscard]] Result<fs::path> executable_path();

/// The process's current directory, or the system's error text.
[[nodiscard]] Result<fs::path> current_dir();

/// A path as UTF-8 text for display and JSON; ill-formed bytes become U+FFFD.
std::string display(const fs::path& path);

/// The canonical absolute form of a path (links followed), or the system's error text.
[[nodiscard]] Result<fs::path> canonical(const fs::path& path);

/// True when `inner` equals `outer` or lies below it, comparing whole components.
bool is_within(const fs::path& inner, const fs::path& outer);

} // namespace quietpad::platform
