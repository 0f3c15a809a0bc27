#include "capture/shell_kind.h"

#include "platform/paths.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace quietpad::capture {

namespace {

/// fish's own configuration folder: $XDG_CONFIG_HOME/fish, else ~/.config/fish.
std::optional<fs::path> fish_config_dir() {
    auto const config = platform::config_dir();
    if (!config)
        return std::nullopt;
    return *config / "fish";
}

bool is_executable_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

std::string_view shell_name(Shell shell) {
    switch (shell) {
    case Shell::Bash:
        return "bash";
    case Shell::Zsh:
        return "zsh";
    case Shell::Fish:
        return "fish";
    }
    return "bash";
}

std::optional<Shell> shell_named(std::string_view name) {
    for (auto const shell : kShells)
        if (shell_name(shell) == name)
            return shell;
    return std::nullopt;
}

std::optional<Shell> shell_of_path(std::string_view path) {
    return shell_named(fs::path(path).filename().native());
}

std::optional<std::string> login_shell_path() {
    if (const char* shell = std::getenv("SHELL"); shell != nullptr && *shell != '\0')
        return std::string(shell);
    if (auto const account = platform::user_account(); account && !account->shell.empty())
        return account->shell;
    return std::nullopt;
}

std::optional<Shell> login_shell() {
    auto const path = login_shell_path();
    if (!path)
        return std::nullopt;
    return shell_of_path(*path);
}

Result<fs::path> shell_rc_path(Shell shell) {
    if (shell == Shell::Fish) {
        auto const dir = fish_config_dir();
        if (!dir)
            return fail("Cannot resolve home directory");
        return *dir / "conf.d" / "quietpad.fish";
    }
    auto const home = platform::home_dir();
    if (!home)
        return fail("Cannot resolve home directory");
    return *home / (shell == Shell::Bash ? ".bashrc" : ".zshrc");
}

std::string shell_rc_display(Shell shell) {
    auto const path = shell_rc_path(shell);
    if (!path)
        return shell == Shell::Fish ? std::string("~/.config/fish/conf.d/quietpad.fish")
                                    : "~/." + std::string(shell_name(shell)) + "rc";
    auto const home = platform::home_dir();
    if (home && platform::is_within(*path, *home))
        return platform::display("~" / path->lexically_relative(*home));
    return platform::display(*path);
}

bool shell_is_installed(Shell shell) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        auto const colon = dirs.find(':');
        auto const dir = dirs.substr(0, colon);
        if (!dir.empty() && is_executable_file(fs::path(dir) / shell_name(shell)))
            return true;
        if (colon == std::string_view::npos)
            break;
        dirs.remove_prefix(colon + 1);
    }
    return false;
}

bool shell_is_set_up(Shell shell) {
    if (!shell_is_installed(shell))
        return false;
    std::error_code ec;
    if (shell == Shell::Fish) {
        auto const dir = fish_config_dir();
        return dir && fs::is_directory(*dir, ec);
    }
    auto const rc = shell_rc_path(shell);
    return rc && fs::exists(*rc, ec);
}

std::vector<Shell> shells_to_hook() {
    std::vector<Shell> shells;
    auto const login = login_shell();
    if (login)
        shells.push_back(*login);
    for (auto const shell : kShells)
        if (shell != login && shell_is_set_up(shell))
            shells.push_back(shell);
    return shells;
}

} // namespace quietpad::capture
