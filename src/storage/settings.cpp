#include "storage/settings.h"

#include "storage/config.h"
#include "storage/settings_keys.h"

namespace quietpad::storage::settings {

namespace fs = std::filesystem;

namespace {

std::string key(std::string_view name) {
    return std::string(name);
}

} // namespace

std::optional<fs::path> output_folder() {
    auto folder = read_config_string(key(kOutputFolder));
    if (!folder)
        return std::nullopt;
    std::error_code ec;
    if (!fs::is_directory(*folder, ec))
        return std::nullopt;
    return fs::path(*folder);
}

Result<void> set_output_folder(const fs::path& folder) {
    return write_config_string(key(kOutputFolder), folder.native());
}

std::string agent_capture_source() {
    return read_config_string(key(kAgentCaptureSource)).value_or("none");
}

Result<void> set_agent_capture_source(const std::string& source) {
    return write_config_string(key(kAgentCaptureSource), source);
}

bool git_hook_enabled() {
    return read_config_bool(key(kGitHookEnabled)).value_or(false);
}

Result<void> set_git_hook_enabled(bool enabled) {
    return write_config_bool(key(kGitHookEnabled), enabled);
}

bool run_in_background() {
    return read_config_bool(key(kRunInBackground)).value_or(true);
}

Result<void> set_run_in_background(bool enabled) {
    return write_config_bool(key(kRunInBackground), enabled);
}

std::optional<std::string> browser_extension_id() {
    return read_config_string(key(kBrowserExtensionId));
}

} // namespace quietpad::storage::settings
