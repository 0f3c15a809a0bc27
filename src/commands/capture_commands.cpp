#include "commands/capture_commands.h"

#include "ai/drafting.h"
#include "platform/paths.h"
#include "storage/config.h"
#include "storage/git.h"
#include "storage/git_hook.h"
#include "storage/sessions.h"
#include "storage/shell_hook.h"

namespace quietpad::commands {

namespace fs = std::filesystem;

Result<storage::SessionEntry> manual_capture(state::AppState& state, const state::EventSink& sink,
                                             const std::string& project,
                                             const std::optional<std::string>& note,
                                             const ai::CallOptions& options) {
    auto const folder = TRY(state::repo_for_project(state, project));
    std::string const diff = storage::working_tree_diff(folder);
    auto const session = TRY(state::session_for(state, project));
    std::string text = note ? *note : std::string(kDefaultManualNote);

    // No lock is held here: drafting may wait long for the model.
    auto const draft = ai::summarize_capture(text, storage::present_diff(diff), options);
    auto entry = TRY(storage::write_entry(project, session.date, session.session_id, draft.tag,
                                          draft.title, draft.summary, std::nullopt));
    state::record_event(state, sink, "manual", std::move(text), project);
    return entry;
}

namespace {

Result<void> switch_git_hooks(state::AppState& state, bool enabled,
                              const std::function<Result<fs::path>()>& executable) {
    TRY(storage::write_config_bool("gitHookEnabled", enabled));
    // A copy, so that no hook is written while the folder list is locked.
    auto const folders =
        state.watched_folders.with([](const std::vector<fs::path>& list) { return list; });
    auto const program = TRY(executable());
    if (enabled)
        return storage::install_git_hooks(folders, program);
    return storage::remove_git_hooks(folders);
}

} // namespace

Result<void> set_git_hook_enabled(state::AppState& state, bool enabled) {
    return switch_git_hooks(state, enabled, [] { return platform::executable_path(); });
}

Result<void> set_git_hook_enabled(state::AppState& state, bool enabled,
                                  const fs::path& executable) {
    return switch_git_hooks(state, enabled, [&]() -> Result<fs::path> { return executable; });
}

bool is_shell_hook_installed() {
    return storage::is_shell_hook_installed();
}

Result<void> install_shell_hook() {
    return storage::install_shell_hook();
}

Result<void> uninstall_shell_hook() {
    return storage::uninstall_shell_hook();
}

} // namespace quietpad::commands
