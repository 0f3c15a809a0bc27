/*
 * Switches the git hooks of the watched folders and reports the state of the shells' hooks. Both
 * set_git_hook_enabled overloads run switch_git_hooks, which stores the setting before it touches
 * a hook, and they differ only in where the executable path comes from. On the shell side,
 * list_shell_hooks gathers the states that to_json writes out.
 */
#include "commands/capture_commands.h"

#include "capture/git_hook.h"
#include "capture/shell_hook.h"
#include "platform/paths.h"
#include "storage/settings.h"

namespace quietpad::commands {

namespace fs = std::filesystem;

namespace {

// The path comes as a callable so that it is looked up only after the setting is stored; a failed
// lookup ends the call before the hooks are touched.
Result<void> switch_git_hooks(state::AppState& state, bool enabled,
                              const std::function<Result<fs::path>()>& executable) {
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
    return switch_git_hooks(state, enabled, [&]() -> Result<fs::path> { return executable; });
}

Result<std::optional<capture::Shell>> shell_argument(const std::optional<std::string>& name) {
    if (!name)
        return std::optional<capture::Shell>();
    auto const shell = capture::shell_named(*name);
    if (!shell)
        return fail("Unknown shell: " + *name + " (bash, zsh or fish)");
    return shell;
}

std::vector<ShellHookState> list_shell_hooks() {
    // An empty optional is unequal to every shell, so without a supported login shell no row is
    // marked as login and the loop below considers all of kShells.
    auto const login = capture::login_shell();
    std::vector<ShellHookState> out;
    auto add = [&](capture::Shell shell) {
        out.push_back({shell, shell == login, capture::shell_is_set_up(shell),
                       capture::is_shell_hook_installed(shell), capture::shell_rc_display(shell)});
    };
    if (login)
        add(*login);
    // With zsh as the login shell, bash on PATH and fish neither on PATH nor hooked, the list is
    // zsh, bash.
    for (auto const shell : capture::kShells)
        if (shell != login &&
            (capture::shell_is_installed(shell) || capture::is_shell_hook_installed(shell)))
            add(shell);
    return out;
}

OrderedJson to_json(const std::vector<ShellHookState>& shells) {
    OrderedJson out = OrderedJson::array();
    for (auto const& s : shells) {
        OrderedJson one = OrderedJson::object();
        one["shell"] = std::string(capture::shell_name(s.shell));
        one["login"] = s.login;
        one["setUp"] = s.set_up;
        one["installed"] = s.installed;
        one["startupFile"] = s.startup_file;
        out.push_back(std::move(one));
    }
    return out;
}

} // namespace quietpad::commands
