#pragma once

#include "capture/shell_kind.h"
#include "platform/json.h"
#include "platform/result.h"
#include "state/app_state.h"

#include <filesystem>
#include <optional>
#include <string>

namespace quietpad::commands {

/// "set_git_hook_enabled": stores "gitHookEnabled", then installs the post-commit hook with the
/// running executable in every watched folder (on) or removes the managed hooks (off). A failed
/// settings write leaves the hooks as they were. Turning on goes past folders whose hook cannot
/// be written or is the user's own (kept untouched) and answers them in one error line
/// (`capture::install_git_hooks`); the setting stays on. Turning off stops at the first error.
[[nodiscard]] Result<void> set_git_hook_enabled(state::AppState& state, bool enabled);

/// `set_git_hook_enabled` with a given executable written into the hooks.
[[nodiscard]] Result<void> set_git_hook_enabled(state::AppState& state, bool enabled,
                                                const std::filesystem::path& executable);

/// The shell a command names in its "shell" argument: none when absent (all the shells), else
/// bash, zsh or fish; any other word fails with "Unknown shell: <word> (bash, zsh or fish)".
[[nodiscard]] Result<std::optional<capture::Shell>>
shell_argument(const std::optional<std::string>& name);

/// One shell as the settings list it.
struct ShellHookState {
    capture::Shell shell;
    bool login = false;     ///< it is the user's login shell
    bool set_up = false;    ///< installed, with a start-up file or configuration folder
    bool installed = false; ///< its hook is there
    std::string startup_file;
};

/// "list_shell_hooks": the login shell when supported, then every other supported shell that
/// is on PATH or has a hook, each with its state.
std::vector<ShellHookState> list_shell_hooks();

/// [{"shell", "login", "setUp", "installed", "startupFile"}, ...].
OrderedJson to_json(const std::vector<ShellHookState>& shells);

} // namespace quietpad::commands
