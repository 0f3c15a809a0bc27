#include "storage/projects.h"

#include "platform/paths.h"
#include "storage/config.h"
#include "storage/settings_keys.h"
#include "storage/settings_value.h"

#include <algorithm>

namespace quietpad::storage {
namespace {

// The real names along a path, outermost first: a trailing separator or "." does not count, and
// the root has none.
std::vector<fs::path> name_parts(const fs::path& folder) {
    std::vector<fs::path> parts;
    for (auto const& part : folder) {
        if (part.empty() || part == "." || part.has_root_directory())
            continue;
        parts.push_back(part);
    }
    return parts;
}

// The watched folders as the settings value lists them, whether they exist now or not: a folder
// that is away for a while keeps its place, and with it the names of the others.
std::vector<fs::path> listed_folders(const Json& config) {
    std::vector<fs::path> folders;
    if (!config.is_object())
        return folders;
    if (auto it = config.find(settings::kWatchedFolders); it != config.end() && it->is_array()) {
        for (auto const& item : *it) {
            if (item.is_string())
                folders.emplace_back(item.get<std::string>());
        }
    }
    if (folders.empty()) {
        if (auto it = config.find(settings::kWatchedFolder); it != config.end() && it->is_string())
            folders.emplace_back(it->get<std::string>());
    }
    return folders;
}

std::optional<std::string> stored_name(const Json& config, const fs::path& folder) {
    if (!config.is_object())
        return std::nullopt;
    auto names = config.find(settings::kProjectNames);
    if (names == config.end() || !names->is_object())
        return std::nullopt;
    auto name = names->find(folder.native());
    if (name == names->end() || !name->is_string())
        return std::nullopt;
    std::string text = name->get<std::string>();
    if (!check_project_name(text))
        return std::nullopt;
    return text;
}

bool is_taken(const std::vector<std::string>& taken, const std::string& name) {
    return std::find(taken.begin(), taken.end(), name) != taken.end();
}

} // namespace

Result<std::string> folder_name(const fs::path& folder) {
    auto const parts = name_parts(folder);
    if (parts.empty() || parts.back() == "..")
        return fail("Watched folder has no name");
    return platform::display(parts.back());
}

Result<std::string> unique_project_name(const fs::path& folder,
                                        const std::vector<std::string>& taken) {
    std::string const own = TRY(folder_name(folder));
    if (!is_taken(taken, own))
        return own;
    std::string name = own;
    // Named after where it is: the folders above it, nearest first, until the name is free.
    auto const parts = name_parts(folder);
    std::string first_derived;
    for (std::size_t i = parts.size() - 1; i-- > 0;) {
        if (parts[i] == "..")
            break;
        name = platform::display(parts[i]).append("-").append(name);
        if (!check_project_name(name))
            break;
        if (first_derived.empty())
            first_derived = name;
        if (!is_taken(taken, name))
            return name;
    }
    std::string const base = first_derived.empty() ? own : first_derived;
    for (std::size_t n = 2;; ++n) {
        std::string numbered = base + "-" + std::to_string(n);
        if (!is_taken(taken, numbered))
            return numbered;
    }
}

std::vector<NamedFolder> name_projects(const std::vector<fs::path>& folders, const Json& config) {
    // Stored names first, wherever their folders stand in the list: they were given when the
    // folder was added and must not move to another folder.
    std::vector<std::optional<std::string>> names(folders.size());
    std::vector<std::string> taken;
    // A folder listed twice (a file edited by hand) is one project, named at its first place.
    std::vector<bool> repeated(folders.size(), false);
    for (std::size_t i = 0; i < folders.size(); ++i)
        repeated[i] = std::find(folders.begin(), folders.begin() + static_cast<std::ptrdiff_t>(i),
                                folders[i]) != folders.begin() + static_cast<std::ptrdiff_t>(i);
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (repeated[i])
            continue;
        auto stored = stored_name(config, folders[i]);
        if (stored && !is_taken(taken, *stored)) {
            taken.push_back(*stored);
            names[i] = std::move(stored);
        }
    }
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (names[i] || repeated[i])
            continue;
        auto name = unique_project_name(folders[i], taken);
        if (!name)
            continue;
        taken.push_back(*name);
        names[i] = std::move(*name);
    }
    std::vector<NamedFolder> out;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (names[i])
            out.push_back({folders[i], std::move(*names[i])});
    }
    return out;
}

Result<std::string> Settings::project_name(const fs::path& folder) const {
    auto own = TRY(folder_name(folder));
    auto const folders = listed_folders(m_json);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
        return own;
    for (auto& named : name_projects(folders, m_json)) {
        if (named.folder == folder)
            return std::move(named.name);
    }
    return own;
}

Result<void> check_project_name(std::string_view name) {
    bool const bad = name.empty() || name == "." || name == ".." ||
                     name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos;
    if (bad)
        return fail("Invalid project name: \"" + std::string(name) +
                    "\" (a project is named by one folder name)");
    return {};
}

std::vector<fs::path> Settings::watched_folders() const {
    auto folders = listed_folders(m_json);
    std::erase_if(folders, [](const fs::path& folder) {
        std::error_code ec;
        return !fs::is_directory(folder, ec);
    });
    return folders;
}

std::vector<fs::path> load_watched_folders() {
    return Settings::read().watched_folders();
}

Result<void> save_config(const std::vector<fs::path>& folders) {
    return update_config([&](Json& config) {
        Json list = Json::array();
        for (auto const& folder : folders)
            list.push_back(folder.native());
        // Only the names that differ from the folder's own are kept: a user whose folders all
        // have names of their own sees the settings file as before.
        Json stored = Json::object();
        for (auto const& named : name_projects(folders, config)) {
            auto own = folder_name(named.folder);
            if (!own || *own != named.name)
                stored[named.folder.native()] = named.name;
        }
        config[settings::kWatchedFolders] = std::move(list);
        config.erase(std::string(settings::kWatchedFolder));
        if (stored.empty())
            config.erase(std::string(settings::kProjectNames));
        else
            config[settings::kProjectNames] = std::move(stored);
    });
}

std::optional<fs::path> Settings::folder_for_cwd() const {
    auto const folders = watched_folders();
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
