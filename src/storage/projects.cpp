#include "storage/projects.h"

#include "platform/paths.h"
#include "storage/config.h"
#include "storage/settings_keys.h"

namespace quietpad::storage {

Result<std::string> project_name(const fs::path& folder) {
    // The last component that is a real name: a trailing separator or "." does not count, and
    // ".." or a root has no name at all.
    fs::path name;
    for (auto const& part : folder) {
        if (part.empty() || part == ".")
            continue;
        name = part;
    }
    if (name.empty() || name == ".." || name == "/" || name.has_root_directory())
        return fail("Watched folder has no name");
    return platform::display(name);
}

Result<void> check_project_name(std::string_view name) {
    bool const bad = name.empty() || name == "." || name == ".." ||
                     name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos;
    if (bad)
        return fail("Invalid project name: \"" + std::string(name) +
                    "\" (a project is named by one folder name)");
    return {};
}

std::vector<fs::path> load_watched_folders() {
    Json const config = read_config();
    std::vector<fs::path> folders;
    if (config.is_object()) {
        if (auto it = config.find(settings::kWatchedFolders);
            it != config.end() && it->is_array()) {
            for (auto const& item : *it) {
                if (item.is_string())
                    folders.emplace_back(item.get<std::string>());
            }
        }
        if (folders.empty()) {
            if (auto it = config.find(settings::kWatchedFolder);
                it != config.end() && it->is_string())
                folders.emplace_back(it->get<std::string>());
        }
    }
    std::erase_if(folders, [](const fs::path& folder) {
        std::error_code ec;
        return !fs::is_directory(folder, ec);
    });
    return folders;
}

Result<void> save_config(const std::vector<fs::path>& folders) {
    return update_config([&](Json& config) {
        Json list = Json::array();
        for (auto const& folder : folders)
            list.push_back(folder.native());
        config[settings::kWatchedFolders] = std::move(list);
        config.erase(std::string(settings::kWatchedFolder));
    });
}

std::optional<fs::path> folder_for_cwd() {
    auto const folders = load_watched_folders();
    if (folders.empty())
        return std::nullopt;
    if (auto cwd = platform::current_dir()) {
        for (auto const& folder : folders) {
            if (platform::is_within(*cwd, folder))
                return folder;
        }
    }
    return folders.front();
}

} // namespace quietpad::storage
