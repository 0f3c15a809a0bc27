#pragma once

#include "capture/shell_blocks.h"
#include "capture/shell_kind.h"
#include "platform/result.h"

#include <filesystem>
#include <string>

namespace quietpad::capture {

namespace fs = std::filesystem;

/// True when the shell's hook file reads as UTF-8 text holding the marker; false when the path
/// cannot be resolved or the file cannot be read.
bool is_shell_hook_installed(Shell shell);

/// True when the login shell is a supported shell and has its hook.
bool is_shell_hook_installed();

/// Installs the shell's hook with the given executable. For bash and zsh the block is appended
/// to the start-up file (created when missing); a complete block already there is replaced in
/// place by the current one when it differs (an earlier version's block, another program path),
/// so an uninstall still gives back the file as it was before the first install; nothing is
/// written when it is current, or when only one marker is left. For fish the hook is a file of
/// its own in conf.d. A file that exists but cannot be read, or not as UTF-8 text, or written,
/// is left as it is and the install fails with a text naming it. The file is replaced through a
/// temporary file and a rename with its permission bits kept; a symbolic link is followed and
/// stays.
[[nodiscard]] Result<void> install_shell_hook(Shell shell, const fs::path& executable);

/// `install_shell_hook` with the running executable.
[[nodiscard]] Result<void> install_shell_hook(Shell shell);

/// Installs the hook for every shell of `shells_to_hook`; each is tried, and the failures are
/// joined by "; ". Fails with "No supported shell (bash, zsh or fish) found" when there is none.
[[nodiscard]] Result<void> install_shell_hooks(const fs::path& executable);

/// `install_shell_hooks` with the running executable.
[[nodiscard]] Result<void> install_shell_hooks();

/// Removes the shell's hook: the first managed block of a start-up file (from the first marker
/// to the second, with the line feed before the one and after the other), giving back the file
/// as it was before the install; the fish file is deleted. Succeeds without a change when the
/// file is missing, cannot be read or holds fewer than two markers. Fails with
/// "Cannot resolve home directory" or a text naming the file that could not be written.
[[nodiscard]] Result<void> uninstall_shell_hook(Shell shell);

/// Removes the hook of every supported shell; each is tried, and the failures are joined by "; ".
[[nodiscard]] Result<void> uninstall_shell_hooks();

/// Brings every hook that is installed up to date with the executable; the hooks not installed
/// stay off. Answers the failures' texts.
std::vector<std::string> refresh_shell_hooks(const fs::path& executable);

} // namespace quietpad::capture
