#include "capture/git_hook.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/shell_quote.h"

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

namespace {

/// What installing did: wrote the managed hook, or kept a hook of the user's own.
enum class Installed { Managed, ForeignKept };

Result<Installed> write_managed_hook(const fs::path& repo, const fs::path& executable) {
    auto const path = hook_path(repo);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec))) {
        // Only a hook this application wrote may be replaced; one of the user's own stays as it
        // is, and so does one that cannot be read to tell.
        auto existing = TRY(platform::read_file(path));
        if (existing.find(kGitHookMarker) == std::string::npos)
            return Installed::ForeignKept;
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
    return Installed::Managed;
}

std::string folder_name(const fs::path& folder) {
    auto name = folder.filename();
    if (name.empty())
        name = folder.parent_path().filename();
    return platform::display(name);
}

} // namespace

Result<void> install_git_hook(const fs::path& repo, const fs::path& executable) {
    auto const installed = TRY(write_managed_hook(repo, executable));
    if (installed == Installed::ForeignKept)
        return fail(std::string(kForeignHookError) + platform::display(hook_path(repo)));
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
    // One repository's hook never keeps the others from theirs; what went wrong is told in one
    // line, because the settings view shows a command's error as one line.
    std::string kept;
    std::string failed;
    for (auto const& folder : folders) {
        auto const installed = write_managed_hook(folder, executable);
        if (installed && *installed == Installed::Managed)
            continue;
        if (installed) {
            kept += (kept.empty() ? "" : ", ") + folder_name(folder);
            continue;
        }
        failed += "; No post-commit hook in " + folder_name(folder) + ": " + installed.error();
    }
    if (kept.empty() && failed.empty())
        return {};
    std::string report;
    if (!kept.empty())
        report = std::string(kForeignHooksKept) + kept + std::string(kForeignHooksKeptEnd);
    report += failed;
    if (kept.empty())
        report.erase(0, 2);
    return fail(report);
}

Result<void> remove_git_hooks(const std::vector<fs::path>& folders) {
    for (auto const& folder : folders)
        TRY(remove_git_hook(folder));
    return {};
}

} // namespace quietpad::capture
