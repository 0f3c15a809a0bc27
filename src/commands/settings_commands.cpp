#include "commands/settings_commands.h"

#include "agents/agent_settings.h"
#include "platform/paths.h"
#include "storage/config.h"
#include "storage/data_root.h"
#include "storage/settings.h"

namespace quietpad::commands {
namespace {

// Canonical form comes first, so the directory check and the stored value concern the same real
// path. An error while checking reads as "not a directory".
Result<std::filesystem::path> chosen_directory(const std::string& path) {
    auto canonical = platform::canonical(path);
    if (!canonical)
        return fail("Cannot access folder: " + canonical.error());
    std::error_code ec;
    if (!std::filesystem::is_directory(*canonical, ec))
        return fail("Selected path is not a directory");
    return *canonical;
}

} // namespace

Result<std::string> get_data_root() {
    auto root = TRY(storage::data_root());
    return platform::display(root);
}

Result<void> set_data_root(const state::AppContext& app, const std::string& path) {
    auto target = TRY(chosen_directory(path));
    auto current = TRY(storage::data_root());
    // The move comes before the setting is written: if it fails, the setting still names the
    // current root.
    TRY(storage::relocate_project_dirs(current, target));
    TRY(storage::set_data_root_setting(target));
    // Both hooks are optional. Read access is granted before the change is announced, so a reload
    // it triggers can already read the new folder.
    if (app.allow_readable_folder)
        app.allow_readable_folder(target);
    if (app.data_root_changed)
        app.data_root_changed();
    return {};
}

std::optional<std::string> get_output_folder() {
    auto folder = storage::settings::output_folder();
    if (!folder)
        return std::nullopt;
    return platform::display(*folder);
}

Result<void> set_output_folder(const std::string& path) {
    auto target = TRY(chosen_directory(path));
    return storage::settings::set_output_folder(target);
}

std::string get_agent_capture_source() {
    auto const enabled = agents::enabled_agents();
    return enabled.empty() ? std::string("none") : enabled.front();
}

} // namespace quietpad::commands
