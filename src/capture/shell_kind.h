#pragma once

#include "platform/result.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::capture {

namespace fs = std::filesystem;

/// The shells that get a failing-command hook.
enum class Shell { Bash, Zsh, Fish };

/// Every supported shell, in the order they are listed to the user.
inline constexpr std::array kShells{Shell::Bash, Shell::Zsh, Shell::Fish};

/// "bash", "zsh" or "fish".
std::string_view shell_name(Shell shell);

/// The shell called `name` ("bash", "zsh", "fish"); none for any other word.
std::optional<Shell> shell_named(std::string_view name);

/// The shell a path names by its last component ("/usr/bin/bash" is bash); none for another
/// program.
std::optional<Shell> shell_of_path(std::string_view path);

/// The user's login shell as a path: $SHELL when set and not empty, else the shell of the
/// password entry; none when neither names one.
std::optional<std::string> login_shell_path();

/// The login shell when it is one of the supported shells; none otherwise.
std::optional<Shell> login_shell();

/// Where the shell's hook lives: ~/.bashrc, ~/.zshrc, or the file quietpad.fish in fish's
/// conf.d folder under the configuration folder. Fails with "Cannot resolve home directory".
[[nodiscard]] Result<fs::path> shell_rc_path(Shell shell);

/// The same place as the user knows it: "~/.bashrc", "~/.zshrc",
/// "~/.config/fish/conf.d/quietpad.fish" (the real path when it lies outside the home folder).
std::string shell_rc_display(Shell shell);

/// True when the shell's program is found on PATH.
bool shell_is_installed(Shell shell);

/// True when the shell is installed and the user has set it up: its start-up file exists
/// (~/.bashrc, ~/.zshrc) or, for fish, its configuration folder.
bool shell_is_set_up(Shell shell);

/// The shells a plain install covers: the login shell when supported, then every other shell
/// that is installed and set up.
std::vector<Shell> shells_to_hook();

} // namespace quietpad::capture
