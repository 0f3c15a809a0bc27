/*
 * Edits and deletes stored entries, sessions and days, clears out empty ones, and exports
 * documents. Work on stored notes starts by resolving the data root and then a path below it
 * through the storage helpers, so a bad lookup returns before that path is touched. Deletions use
 * error codes, which come back as failed results or, in the cleanup, leave an item uncounted.
 * Export uses the configured output folder instead.
 */
#include "commands/session_commands.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "storage/config.h"
#include "storage/data_root.h"
#include "storage/entry_file.h"
#include "storage/sessions.h"
#include "storage/settings.h"

namespace quietpad::commands {

namespace fs = std::filesystem;

Result<void> update_entry(const std::string& project, const std::string& date,
                          const std::string& session_id, const std::string& entry_id,
                          const std::string& tag, const std::string& title,
                          const std::string& summary) {
    auto const root = TRY(storage::data_root());
    auto entry = TRY(storage::find_entry(root, project, date, session_id, entry_id));
    std::optional<std::string> screenshot;
    // Only the file name is written back, without its folder. The timestamp is also taken from the
    // stored entry, so an edit replaces just tag, title and summary.
    if (entry.screenshot_path)
        screenshot = entry.screenshot_path->filename().native();
    return platform::write_file_atomic(
        entry.markdown_path,
        storage::format_entry(entry_id, entry.timestamp, tag, title, screenshot, summary));
}

Result<void> delete_entry(const std::string& project, const std::string& date,
                          const std::string& session_id, const std::string& entry_id) {
    auto const root = TRY(storage::data_root());
    auto entry = TRY(storage::find_entry(root, project, date, session_id, entry_id));
    std::error_code ec;
    // remove() gives false without an error when the file is already gone, which passes; a real
    // error returns before the screenshot is touched.
    if (!fs::remove(entry.markdown_path, ec) && ec)
        return fail(ec.message());
    if (entry.screenshot_path) {
        // A hand-edited header could name any file; only a screenshot beside the entry goes.
        fs::path const& shot = *entry.screenshot_path;
        auto const name = shot.filename();
        // Comparing parents is not enough: the parent_path of /d/s/.. is /d/s, and so is that of
        // /d/s/ with its empty file name.
        bool const beside = shot.parent_path() == entry.markdown_path.parent_path() &&
                            !name.empty() && name != "." && name != "..";
        if (beside)
            fs::remove(shot, ec);
    }
    return {};
}

Result<void> delete_session(const std::string& project, const std::string& date,
                            const std::string& session_id) {
    auto const root = TRY(storage::data_root());
    auto dir = TRY(storage::session_dir(root, project, date, session_id));
    std::error_code ec;
    // A session already gone counts as deleted. Links are not followed, so a dangling one is still
    // found and removed.
    if (!fs::exists(fs::symlink_status(dir, ec)))
        return {};
    fs::remove_all(dir, ec);
    if (ec)
        return fail(ec.message());
    return {};
}

Result<void> delete_date(const std::string& project, const std::string& date) {
    // The date is joined to the project folder directly below, so its form is checked first.
    if (!platform::is_valid_date(date))
        return fail("Invalid date");
    auto root = TRY(storage::data_root());
    auto project_dir = TRY(storage::project_dir(root, project));
    fs::path const dir = project_dir / date;
    std::error_code ec;
    // Removing a missing day is an error, as removing any missing folder is; status() reports
    // why the folder cannot be reached.
    (void)fs::symlink_status(dir, ec);
    // remove_all reports no error for a missing path, so this check is what makes a missing day
    // fail.
    if (ec)
        return fail(ec.message());
    fs::remove_all(dir, ec);
    if (ec)
        return fail(ec.message());
    return {};
}

// Counts sessions and days together: a day whose only two sessions are empty adds 3, but 1 if one
// of them has entries.
Result<std::size_t> cleanup_empty(const std::string& project) {
    auto root = TRY(storage::data_root());
    auto project_dir = TRY(storage::project_dir(root, project));
    auto dates = TRY(storage::list_dates(root, project));
    std::size_t removed = 0;
    for (auto const& date : dates) {
        // A failure here ends the call; removals from earlier days stay done.
        auto sessions = TRY(storage::list_sessions(root, project, date));
        fs::path const day = project_dir / date;
        for (auto const& session : sessions) {
            if (session.entry_count != 0)
                continue;
            std::error_code ec;
            fs::remove_all(day / session.session_id, ec);
            if (!ec)
                ++removed;
        }
        // The disk is looked at again: any remaining subfolder keeps the day, while loose files do
        // not and go with it.
        bool keep = false;
        std::error_code ec;
        for (fs::directory_iterator it(day, ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            std::error_code type_ec;
            if (it->is_directory(type_ec)) {
                keep = true;
                break;
            }
        }
        if (keep && !ec)
            continue;
        std::error_code remove_ec;
        fs::remove_all(day, remove_ec);
        if (!remove_ec)
            ++removed;
    }
    return removed;
}

std::string safe_export_name(std::string_view filename) {
    std::string name(filename);
    for (char& c : name) {
        if (c == '/' || c == '\\' || c == ':')
            c = '-';
    }
    // "../a:b.md" is "..-a-b.md" by now and ends as "-a-b.md". For dots alone the search gives
    // npos, which erases the whole name, and export_document refuses it.
    name.erase(0, name.find_first_not_of('.'));
    return name;
}

Result<std::string> export_document(const std::string& filename, const std::string& content) {
    auto folder = storage::settings::output_folder();
    if (!folder)
        return fail("No output folder configured (Settings > Output folder)");
    std::string const name = safe_export_name(filename);
    if (name.empty() || name.find('\0') != std::string::npos)
        return fail("Invalid export filename");
    fs::path const path = *folder / name;
    TRY(platform::write_file_atomic(path, content));
    return platform::display(path);
}

} // namespace quietpad::commands
