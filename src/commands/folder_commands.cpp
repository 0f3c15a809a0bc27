#include "commands/folder_commands.h"

#include "capture/git_hook.h"
#include "platform/paths.h"
#include "storage/config.h"
#include "storage/projects.h"
#include "storage/settings.h"
#include "storage/settings_value.h"
#include "watcher/project_watcher.h"

namespace quietpad::commands {

namespace fs = std::filesystem;

OrderedJson to_json(const WatchedProject& project) {
    OrderedJson out = OrderedJson::object();
    out["name"] = project.name;
    out["path"] = project.path;
    return out;
}

Result<std::vector<WatchedProject>> get_watched_folders(state::Application& app) {
    auto const settings = storage::Settings::read();
    return app.state.watched_folders.with(
        [&](const std::vector<fs::path>& folders) -> Result<std::vector<WatchedProject>> {
            std::vector<WatchedProject> out;
            for (auto const& folder : folders) {
                auto name = TRY(settings.project_name(folder));
                out.push_back({std::move(name), platform::display(folder)});
            }
            return out;
        });
}

Result<void> add_watched_folder(state::Application& app, const std::string& path) {
    auto canonical = platform::canonical(path);
    if (!canonical)
        return fail("Cannot access folder: " + canonical.error());
    fs::path const folder = *canonical;
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return fail("Selected path is not a directory");
    if (!fs::exists(fs::symlink_status(folder / ".git", ec)))
        return fail("This folder is not a git project. Quietpad watches project repositories — "
                    "select the root folder of one repository (you can add more than one).");

    auto saved = app.state.watched_folders.with(
        [&](std::vector<fs::path>& folders) -> Result<std::vector<fs::path>> {
            for (auto const& existing : folders) {
                if (existing == folder)
                    return fail("That folder is already being watched.");
            }
            auto name = TRY(storage::folder_name(folder));
            // Refused here with the store's own words: every later write would refuse the name.
            TRY(storage::check_project_name(name));
            // A name another watched folder has is no reason to refuse: saving the list gives
            // this folder a project name of its own that says where it is.
            folders.push_back(folder);
            return folders;
        });
    if (!saved)
        return fail(saved.error());

    TRY(storage::save_config(*saved));
    // The folder is watched even when its hook could not be installed (a hook of the user's own
    // is kept); the hook's problem is then the answer, after watching restarted.
    Result<void> hooked;
    if (storage::settings::git_hook_enabled()) {
        auto executable = platform::executable_path();
        hooked = executable ? capture::install_git_hooks({folder}, *executable)
                            : Result<void>(fail(executable.error()));
    }
    auto restarted = watcher::restart_if_watching(app);
    if (!restarted)
        return hooked ? restarted : fail(hooked.error() + "; " + restarted.error());
    return hooked;
}

Result<void> remove_watched_folder(state::Application& app, const std::string& path) {
    auto const saved = app.state.watched_folders.with([&](std::vector<fs::path>& folders) {
        std::erase_if(folders,
                      [&](const fs::path& folder) { return platform::display(folder) == path; });
        return folders;
    });
    TRY(storage::save_config(saved));
    return watcher::restart_if_watching(app);
}

} // namespace quietpad::commands
