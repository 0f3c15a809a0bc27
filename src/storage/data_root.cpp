#include "storage/data_root.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "storage/config.h"
#include "storage/settings_keys.h"
#include "storage/settings_value.h"

namespace quietpad::storage {
namespace {

constexpr const char* kDefaultFolder = "Quietpad Data";

std::optional<fs::path> stored_root(const Json& config) {
    if (!config.is_object())
        return std::nullopt;
    auto it = config.find(settings::kDataRoot);
    if (it == config.end() || !it->is_string())
        return std::nullopt;
    return fs::path(it->get<std::string>());
}

// The default root, created with the project folders of the application-data folder moved into
// it, and stored unless another process has settled the root meanwhile: the first one stored
// is kept.
Result<fs::path> settle_default_root() {
    auto desktop = platform::desktop_dir();
    if (!desktop)
        return fail("Cannot resolve Desktop directory");
    fs::path const root = *desktop / kDefaultFolder;
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec)
        return fail(ec.message());

    auto app_data = TRY(app_data_root());
    TRY(relocate_project_dirs(app_data, root));

    // Another process may have settled the root meanwhile; keep the first one stored.
    fs::path chosen = root;
    TRY(update_config([&](Json& config) {
        if (auto existing = stored_root(config))
            chosen = *existing;
        else
            config[settings::kDataRoot] = root.native();
    }));
    return chosen;
}

} // namespace

Result<fs::path> Settings::data_root() {
    if (auto root = stored_root(m_json))
        return *root;
    auto chosen = TRY(settle_default_root());
    m_json[settings::kDataRoot] = chosen.native();
    return chosen;
}

Result<fs::path> data_root() {
    return Settings::read().data_root();
}

Result<void> set_data_root_setting(const fs::path& path) {
    return write_config_string(std::string(settings::kDataRoot), path.native());
}

Result<void> relocate_project_dirs(const fs::path& old_root, const fs::path& new_root) {
    std::error_code ec;
    if (!fs::is_directory(old_root, ec))
        return {};
    if (old_root == new_root)
        return {};
    fs::create_directories(new_root, ec);
    if (ec)
        return fail(ec.message());

    fs::directory_iterator it(old_root, ec);
    if (ec)
        return fail(ec.message());
    // Other processes change this folder meanwhile: the settings file's temporary files come and
    // go, and a second first-run process may move the same project folder. An item that is gone
    // by the time we look at it or move it is simply no longer ours to move.
    auto const vanished = [](const std::error_code& e) {
        return e == std::errc::no_such_file_or_directory;
    };
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return fail(ec.message());
        auto const status = it->symlink_status(ec);
        if (ec && vanished(ec)) {
            ec.clear();
            continue;
        }
        if (ec)
            return fail(ec.message());
        if (!fs::is_directory(status))
            continue;
        fs::path const target = new_root / it->path().filename();
        if (fs::exists(fs::symlink_status(target, ec)))
            continue;
        fs::rename(it->path(), target, ec);
        if (ec && vanished(ec)) {
            ec.clear();
            continue;
        }
        if (ec)
            return fail(ec.message());
    }
    if (ec)
        return fail(ec.message());
    return {};
}

} // namespace quietpad::storage
