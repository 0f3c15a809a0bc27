#include "capture/git_hook.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/shell_quote.h"
#include "storage/settings.h"

namespace quietpad::capture {

fs::path hook_path(const fs::path& repo) {
    return repo / ".git" / "hooks" / "post-commit";
}

std::string git_hook_text(const fs::path& executable) {
    // The path is quoted for the shell so that blanks, quotes or "$" in it start this program
    // and nothing else.
    return "#!/bin/sh\n" + std::string(kGitHookMarker) + "\n" +
           platform::shell_quote(executable.native()) + " --qtpd-git-commit \"$(pwd)\" &\n";
}

Result<void> install_git_hook(const fs::path& repo, const fs::path& executable) {
    auto const path = hook_path(repo);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec))) {
        // Only a hook this application wrote may be replaced; one of the user's own stays as it
        // is, and so does one that cannot be read to tell.
        auto existing = TRY(platform::read_file(path));
        if (existing.find(kGitHookMarker) == std::string::npos)
            return fail(std::string(kForeignHookError) + platform::display(path));
    }
    // Through a temporary file and a rename, so that a commit running meanwhile sees the old
    // hook or the new one, never half of it.
    TRY(platform::write_file_atomic(path, git_hook_text(executable)));
    (void)fs::status(path, ec);
    if (ec)
        return fail(ec.message());
    fs::permissions(path, fs::perms(0755), fs::perm_options::replace, ec);
    if (ec)
        return fail(ec.message());
    return {};
}

Result<void> remove_git_hook(const fs::path& repo) {
    auto const path = hook_path(repo);
    auto text = platform::read_file(path);
    if (!text || text->find(kGitHookMarker) == std::string::npos)
        return {};
    std::error_code ec;
    fs::remove(path, ec);
    if (ec)
        return fail(ec.message());
    return {};
}

Result<void> install_git_hooks(const std::vector<fs::path>& folders, const fs::path& executable) {
    for (auto const& folder : folders)
        TRY(install_git_hook(folder, executable));
    return {};
}

Result<void> remove_git_hooks(const std::vector<fs::path>& folders) {
    for (auto const& folder : folders)
        TRY(remove_git_hook(folder));
    return {};
}

void refresh_git_hooks(const std::vector<fs::path>& folders) {
    if (!storage::settings::git_hook_enabled())
        return;
    if (auto executable = platform::executable_path())
        refresh_git_hooks(folders, *executable);
}

void refresh_git_hooks(const std::vector<fs::path>& folders, const fs::path& executable) {
    if (!storage::settings::git_hook_enabled())
        return;
    for (auto const& folder : folders)
        (void)install_git_hook(folder, executable);
}

} // namespace quietpad::capture
