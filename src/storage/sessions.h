#pragma once

#include "platform/result.h"
#include "storage/records.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quietpad::storage {

/// Image bytes and their file extension (without the dot) to store beside an entry.
struct Screenshot {
    std::string bytes;
    std::string extension;
};

/// A (date, session id) pair naming one session of a project.
struct SessionRef {
    std::string date;
    std::string session_id;
};

/// True when the session id is at least eight bytes, begins "session-" and holds no slash or
/// backslash.
bool is_valid_session_id(std::string_view session_id);

// Every function below takes the data root as its first argument: the caller reads the settings
// once for its whole operation (see storage/settings_value.h) and passes the root down.

/// The session folder under `root`, or "Invalid date or session id".
[[nodiscard]] Result<fs::path> session_dir(const fs::path& root, std::string_view project,
                                           std::string_view date, std::string_view session_id);

/// Today's session of the project ("session-01") under `root`, its folder created when missing.
[[nodiscard]] Result<SessionRef> create_session(const fs::path& root, std::string_view project);

/// A new entry: where it goes, its text and the image stored beside it.
struct NewEntry {
    std::string project;
    std::string date;
    std::string session_id;
    EntryDraft draft;
    std::optional<Screenshot> screenshot;
};

/// Writes a new entry under `root` numbered one above the highest in the session, with the id
/// "entry-", the number (at least three digits), "-", this machine's id (`machine_id`, as
/// `settings::machine_id` gives it), "-" and the
/// tag; the file is named by the id and the screenshot "screenshot-", the number, "-", the
/// machine's id and the extension. The entry file and the
/// screenshot are created exclusively under a lock of the session folder, so writers in other
/// processes never share a number; a number found taken anyway is skipped. Fails with
/// "Invalid date or session id", the project name's error or the system's text. Answers the entry
/// as stored, the values a later read of the session gives (a line break in the tag or title is
/// a space there, and the id holds the tag that way).
[[nodiscard]] Result<SessionEntry> write_entry(const fs::path& root, std::string_view machine_id,
                                               const NewEntry& entry);

/// The session's entries sorted by id (byte order); empty when the folder does not exist.
/// Unreadable and non-UTF-8 files are skipped.
[[nodiscard]] Result<std::vector<SessionEntry>> read_session(const fs::path& root,
                                                             std::string_view project,
                                                             std::string_view date,
                                                             std::string_view session_id);

/// The entry with exactly that id, or "Entry not found: " and the id.
[[nodiscard]] Result<SessionEntry> find_entry(const fs::path& root, std::string_view project,
                                              std::string_view date, std::string_view session_id,
                                              std::string_view entry_id);

/// The project's day folders, newest first; empty when the project folder does not exist.
[[nodiscard]] Result<std::vector<std::string>> list_dates(const fs::path& root,
                                                          std::string_view project);

/// The day's sessions by id (byte order) with their entry counts; empty when the day folder does
/// not exist.
[[nodiscard]] Result<std::vector<SessionMeta>>
list_sessions(const fs::path& root, std::string_view project, std::string_view date);

/// The names of the day's session folders, by id (byte order), without counting their entries;
/// empty when the day folder does not exist.
[[nodiscard]] Result<std::vector<std::string>>
list_session_ids(const fs::path& root, std::string_view project, std::string_view date);

/// The project's folder under `root`, refusing names that are not one plain component.
[[nodiscard]] Result<fs::path> project_dir(const fs::path& root, std::string_view project);

/// True for listed names that count as entry files: "entry-" prefix and extension exactly "md".
bool is_entry_file_name(const fs::path& name);

} // namespace quietpad::storage
