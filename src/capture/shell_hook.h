#pragma once

#include "platform/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace quietpad::capture {

namespace fs = std::filesystem;

/// The line that begins and ends the managed block in the zsh start-up file.
inline constexpr std::string_view kShellHookMarker = "# qtpd-managed-shell-hook";

/// The user's ".zshrc" in the home folder, or "Cannot resolve home directory".
[[nodiscard]] Result<fs::path> shell_rc_path();

/// The managed block appended to the start-up file: a line feed, then the marker, a precmd
/// function that, whenever a command failed, starts the executable (quoted for the shell) in the
/// background with "--qtpd-shell-error-stdin" and the exit status and writes the last history
/// line to its standard input, its registration, and the marker again, each line ended by a line
/// feed.
std::string shell_hook_block(const fs::path& executable);

/// True when the start-up file reads as UTF-8 text holding the marker; false when the path cannot
/// be resolved or the file cannot be read.
bool is_shell_hook_installed();

/// Appends the managed block with the running executable's path to the start-up file (created
/// when missing). A complete block already there is replaced in place by the current one when it
/// differs (an earlier version's block, another program path), so an uninstall still gives back
/// the file as it was before the first install; nothing is written when it is current, or when
/// only one marker is left. A file that exists but cannot
/// be read as text is never rewritten: the install fails with the read error, or with
/// "Cannot read <path> as text: it is not valid UTF-8". The file is replaced through a temporary
/// file and a rename with its permission bits kept; a symbolic link is followed and stays.
[[nodiscard]] Result<void> install_shell_hook();

/// `install_shell_hook` with a given executable.
[[nodiscard]] Result<void> install_shell_hook(const fs::path& executable);

/// Removes the first managed block (from the first marker to the second, with the line feed
/// before the one and after the other), giving back the file as it was before the install.
/// Succeeds without a change when the file cannot be read or holds fewer than two markers.
/// Fails with "Cannot resolve home directory" or the write's error text.
[[nodiscard]] Result<void> uninstall_shell_hook();

} // namespace quietpad::capture
