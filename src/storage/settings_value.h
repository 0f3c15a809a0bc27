#pragma once

#include "platform/json.h"
#include "platform/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quietpad::storage {

namespace fs = std::filesystem;

/// The settings file as one operation (a capture, a command, a poll round of the agents' logs)
/// reads it: parsed once when the operation starts and handed to everything it calls, so the
/// operation sees one state of the file throughout and never reads it again. What the value
/// settles for the first time (the default data root, this machine's id) is stored in the file
/// under its lock, as the free functions of the same names do, and kept in the value.
class Settings {
public:
    /// Reads the settings file once (`read_config`: an empty object when it is missing or
    /// unreadable).
    [[nodiscard]] static Settings read();

    /// The value of a settings file already read.
    explicit Settings(Json value);

    /// The whole settings object, for the readers of other modules (the model servers, privacy,
    /// the agents).
    const Json& json() const { return m_json; }

    /// "dataRoot", else the default folder, settled as `storage::data_root` does it.
    [[nodiscard]] Result<fs::path> data_root();

    /// "machineId", else a new one, stored as `settings::machine_id` does it.
    [[nodiscard]] Result<std::string> machine_id();

    /// "reportGapMinutes" and "reportLeadInMinutes" (`settings::report_gap_minutes`,
    /// `settings::report_lead_in_minutes`).
    int report_gap_minutes() const;
    int report_lead_in_minutes() const;

    /// The watched folders: the strings of "watchedFolders", else the older "watchedFolder"; only
    /// those that are existing directories now.
    std::vector<fs::path> watched_folders() const;

    /// The project name of a folder, which is also its folder under the data root. Each watched
    /// folder is its own project: one whose own name an earlier watched folder has is named after
    /// where it is ("oss-api" for ~/oss/api beside ~/work/api), and that name is kept in the
    /// settings file so that it stays the same (`name_projects`). A folder that is not watched is
    /// named after itself. Fails as `folder_name` does.
    [[nodiscard]] Result<std::string> project_name(const fs::path& folder) const;

    /// The first watched folder holding the current directory, else the first watched folder;
    /// none when the list is empty.
    std::optional<fs::path> folder_for_cwd() const;

private:
    Json m_json;
};

} // namespace quietpad::storage
