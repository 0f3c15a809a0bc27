#pragma once

#include "ai/call_options.h"
#include "platform/result.h"
#include "state/app_state.h"
#include "storage/records.h"

#include <filesystem>
#include <optional>
#include <string>

namespace quietpad::commands {

/// "manual_capture": see `capture::manual_capture`. Blocking: waits for the model; the
/// dispatcher runs it on a worker thread.
[[nodiscard]] Result<storage::SessionEntry>
manual_capture(state::AppState& state, const state::EventSink& sink, const std::string& project,
               const std::optional<std::string>& note, const ai::CallOptions& options = {});

/// "set_git_hook_enabled": stores "gitHookEnabled", then installs the post-commit hook with the
/// running executable in every watched folder (on) or removes the managed hooks (off). A failed
/// settings write leaves the hooks as they were. Turning on goes past folders whose hook cannot
/// be written or is the user's own (kept untouched) and answers them in one error line
/// (`capture::install_git_hooks`); the setting stays on. Turning off stops at the first error.
[[nodiscard]] Result<void> set_git_hook_enabled(state::AppState& state, bool enabled);

/// `set_git_hook_enabled` with a given executable written into the hooks.
[[nodiscard]] Result<void> set_git_hook_enabled(state::AppState& state, bool enabled,
                                                const std::filesystem::path& executable);

/// "is_shell_hook_installed": whether the user's .zshrc holds the managed block.
bool is_shell_hook_installed();

/// "install_shell_hook": appends the managed block to .zshrc; see `capture::install_shell_hook`.
[[nodiscard]] Result<void> install_shell_hook();

/// "uninstall_shell_hook": removes the managed block from .zshrc; see
/// `capture::uninstall_shell_hook`.
[[nodiscard]] Result<void> uninstall_shell_hook();

} // namespace quietpad::commands
