#pragma once

#include "platform/result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::capture {

namespace fs = std::filesystem;

/// The line that marks a post-commit hook as this application's own.
inline constexpr std::string_view kGitHookMarker = "# qtpd-managed-hook";

/// The start of the error given instead of replacing a post-commit hook of the user's own.
inline constexpr std::string_view kForeignHookError =
    "A post-commit hook of your own is already in place and was left unchanged: ";

/// repo / ".git" / "hooks" / "post-commit".
fs::path hook_path(const fs::path& repo);

/// The managed hook's three lines: "#!/bin/sh", the marker, and the executable (quoted for the
/// shell) started in the background with "--qtpd-git-commit" and the hook's working directory.
std::string git_hook_text(const fs::path& executable);

/// Writes the managed hook for the repository, replacing an earlier managed hook, and makes it
/// executable (0755). A post-commit hook of the user's own (one without the marker) is never
/// touched: the install fails with `kForeignHookError` and its path. Fails with the system's error
/// text when the hook cannot be read, written or changed (a missing hooks folder is not created).
[[nodiscard]] Result<void> install_git_hook(const fs::path& repo, const fs::path& executable);

/// Deletes the repository's post-commit hook when it holds the marker anywhere; leaves a missing,
/// unreadable or foreign hook alone. Fails only when a managed hook cannot be deleted, with the
/// system's error text.
[[nodiscard]] Result<void> remove_git_hook(const fs::path& repo);

/// The start of the one-line report of repositories whose own post-commit hook was kept.
inline constexpr std::string_view kForeignHooksKept =
    "Left your own post-commit hook in place in: ";

/// The end of that report, after the folder names.
inline constexpr std::string_view kForeignHooksKeptEnd = "; Quietpad logs no commits there";

/// Installs the hook in every folder, going on past any that fails. A folder with a hook of the
/// user's own keeps it. Fails with one line when any folder got no hook: `kForeignHooksKept`, the
/// folder names joined by ", " and `kForeignHooksKeptEnd` for kept hooks, then "; " and
/// "No post-commit hook in NAME: ERROR" for each other failure; every other folder has its hook.
[[nodiscard]] Result<void> install_git_hooks(const std::vector<fs::path>& folders,
                                             const fs::path& executable);

/// Removes the managed hook of every folder in order; the first deletion error stops and is
/// returned.
[[nodiscard]] Result<void> remove_git_hooks(const std::vector<fs::path>& folders);

} // namespace quietpad::capture
