/*
 * Passes the capture commands on to the capture layer. Only the git hook switch has logic of its
 * own: it stores the setting, copies the folder list, resolves the program and then installs or
 * removes the hooks. Both public overloads share that path and differ in where the program path
 * comes from.
 */
#include "commands/capture_commands.h"

#include "capture/git_hook.h"
#include "capture/manual_capture.h"
#include "capture/shell_hook.h"
#include "platform/paths.h"
#include "storage/settings.h"

namespace quietpad::commands {

namespace fs = std::filesystem;

Result<storage::SessionEntry> manual_capture(state::AppState& state, const state::EventSink& sink,
                                             const std::string& project,
                                             const std::optional<std::string>& note,
                                             const ai::CallOptions& options) {
    return capture::manual_capture(state, sink, project, note, options);
}

namespace {

// Takes the executable as a function so that its lookup runs, and can fail, only after the setting
// is stored.
Result<void> switch_git_hooks(state::AppState& state, bool enabled,
                              const std::function<Result<fs::path>()>& executable) {
    // Comes first so that an error here returns before any hook is touched; an error further down
    // leaves the new setting stored.
    TRY(storage::settings::set_git_hook_enabled(enabled));
    // A copy, so that no hook is written while the folder list is locked.
    auto const folders =
        state.watched_folders.with([](const std::vector<fs::path>& list) { return list; });
    auto const program = TRY(executable());
    if (enabled)
        return capture::install_git_hooks(folders, program);
    return capture::remove_git_hooks(folders);
}

} // namespace

Result<void> set_git_hook_enabled(state::AppState& state, bool enabled) {
    return switch_git_hooks(state, enabled, [] { return platform::executable_path(); });
}

Result<void> set_git_hook_enabled(state::AppState& state, bool enabled,
                                  const fs::path& executable) {
    // Capturing the path by reference is enough, since the function is called before
    // switch_git_hooks returns.
    return switch_git_hooks(state, enabled, [&]() -> Result<fs::path> { return executable; });
}

bool is_shell_hook_installed() {
    return capture::is_shell_hook_installed();
}

Result<void> install_shell_hook() {
    return capture::install_shell_hook();
}

Result<void> uninstall_shell_hook() {
    return capture::uninstall_shell_hook();
}

} // namespace quietpad::commands
