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
    if (storage::settings::git_hook_enabled())
        note(install_git_hooks(folders, executable));
    // Each shell's hook that is there is brought up to date in place (an earlier version's,
    // another program path); nothing is written when it is current.
    for (auto& problem : refresh_shell_hooks(executable))
        problems.push_back(std::move(problem));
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
