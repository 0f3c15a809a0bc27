/*
 * Brings the git hooks, the zsh block and the browser manifests in line with one executable path.
 * A part that fails does not keep the next from running; its error becomes an element of the
 * answer, which is empty when all went well.
 */
#include "capture/integrations.h"

#include "capture/git_hook.h"
#include "capture/host_manifest.h"
#include "capture/shell_hook.h"
#include "platform/paths.h"
#include "storage/settings.h"

namespace quietpad::capture {

namespace fs = std::filesystem;

std::vector<std::string> refresh_installed_integrations(const std::vector<fs::path>& folders,
                                                        const fs::path& executable) {
    std::vector<std::string> problems;
    auto note = [&](const Result<void>& done) {
        if (!done)
            problems.push_back(done.error());
    };
    // Decided by the setting, not by the files present, so a folder without a hook gains one.
    if (storage::settings::git_hook_enabled())
        note(install_git_hooks(folders, executable));
    // Installing again replaces a complete block that differs (another program path) in place,
    // and writes nothing when it is current.
    if (is_shell_hook_installed())
        note(install_shell_hook(executable));
    note(refresh_native_host_manifests(executable));
    return problems;
}

std::vector<std::string> refresh_installed_integrations(const std::vector<fs::path>& folders) {
    auto const executable = platform::executable_path();
    if (!executable)
        return {executable.error()};
    return refresh_installed_integrations(folders, *executable);
}

} // namespace quietpad::capture
