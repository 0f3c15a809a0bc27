#include "storage/sessions.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/utf8.h"
#include "storage/entry_file.h"
#include "storage/entry_order.h"
#include "storage/projects.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace quietpad::storage {
namespace {

constexpr const char* kInvalidAddress = "Invalid date or session id";
constexpr const char* kFirstSession = "session-01";

// A folder that exists already is no error, so this can be called for the same session again and
// again.
Result<void> make_folders(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec)
        return fail(ec.message());
    return {};
}

// Zeros in front make text order agree with number order up to 999: 7 gives "007" and 42 gives
// "042", while 1000 keeps its four digits.
std::string padded(std::uint64_t number) {
    char buf[32];
    int const n = std::snprintf(buf, sizeof buf, "%03llu", static_cast<unsigned long long>(number));
    return std::string(buf, static_cast<std::size_t>(n));
}

// Tags and extensions come from the model or the browser; inside a file name they must stay one
// plain component, and the same text the header names the file by.
std::string file_name_part(std::string_view text) {
    // Only the file name gets the dashes; the id keeps the tag's own characters. A tag "ui/ux"
    // ends a file name with "ui-ux" but the id with "ui/ux".
    std::string out = header_value(text);
    for (char& c : out) {
        if (c == '/' || c == '\\' || c == '\0')
            c = '-';
    }
    return out;
}

// The names in `dir` that `keep` accepts, in the folder's order; none when `dir` is no folder.
// Fails with the system's text when the folder cannot be opened; a failure part way through
// ends the list there.
Result<std::vector<std::string>>
folder_names(const fs::path& dir, const std::function<bool(const fs::directory_entry&)>& keep) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return std::vector<std::string>{};
    fs::directory_iterator it(dir, ec);
    if (ec)
        return fail(ec.message());
    std::vector<std::string> names;
    // Stepping with `increment(ec)` keeps a read error from throwing, and `ec` is tested first so
    // that the iterator is not used after one.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (keep(*it))
            names.push_back(it->path().filename().native());
    }
    return names;
}

} // namespace

// The prefix rules out "." and "..", and the search rules out separators, so the id stays one path
// component. "session-" is itself eight bytes and passes with nothing after it.
bool is_valid_session_id(std::string_view session_id) {
    return session_id.size() >= 8 && session_id.starts_with("session-") &&
           session_id.find_first_of("/\\") == std::string_view::npos;
}

// The comparison is exact about case, so "entry-001.MD" does not count, and neither do the
// screenshots lying in the same folder.
bool is_entry_file_name(const fs::path& name) {
    return name.native().starts_with("entry-") && name.extension() == ".md";
}

Result<fs::path> project_dir(const fs::path& root, std::string_view project) {
    TRY(check_project_name(project));
    return root / project;
}

Result<fs::path> session_dir(const fs::path& root, std::string_view project, std::string_view date,
                             std::string_view session_id) {
    if (!platform::is_valid_date(date) || !is_valid_session_id(session_id))
        return fail(kInvalidAddress);
    auto dir = TRY(project_dir(root, project));
    return dir / date / session_id;
}

Result<SessionRef> create_session(const fs::path& root, std::string_view project) {
    std::string date = platform::local_date(std::chrono::system_clock::now());
    auto dir = TRY(session_dir(root, project, date, kFirstSession));
    TRY(make_folders(dir));
    return SessionRef{std::move(date), kFirstSession};
}

Result<SessionEntry> write_entry(const fs::path& root, std::string_view machine_id,
                                 const NewEntry& entry) {
    std::string_view const project = entry.project;
    std::string_view const date = entry.date;
    std::string_view const session_id = entry.session_id;
    // The id holds the tag as the header stores it, on one line.
    std::string const tag = header_value(entry.draft.tag);
    std::string_view const title = entry.draft.title;
    std::string_view const summary = entry.draft.summary;
    auto const& screenshot = entry.screenshot;

    auto dir = TRY(session_dir(root, project, date, session_id));
    // The machine's name goes into every name written here. Machines that share the data root
    // through a sync engine number their entries apart while they are not connected, and would
    // otherwise write the same file names, which the engine then keeps as conflict copies.
    std::string const machine(machine_id);
    TRY(make_folders(dir));
    auto lock = TRY(platform::FileLock::acquire_folder(dir));

    auto existing = TRY(read_session(root, project, date, session_id));
    std::uint64_t number = 1;
    for (auto const& written : existing) {
        if (auto n = entry_number(written.id))
            number = std::max<std::uint64_t>(number, std::uint64_t{*n} + 1);
    }

    std::string const tag_part = file_name_part(tag);
    for (;; ++number) {
        std::string const digits = padded(number) + "-" + machine;
        std::string const id = "entry-" + digits + "-" + std::string(tag);
        std::string file_name = "entry-";
        file_name.append(digits).append("-").append(tag_part).append(".md");
        fs::path const entry_path = dir / file_name;
        std::optional<fs::path> shot_path;
        if (screenshot) {
            shot_path =
                dir / ("screenshot-" + digits + "." + file_name_part(screenshot->extension));
            bool const created = TRY(platform::create_new_file(*shot_path, screenshot->bytes));
            if (!created)
                continue;
        }
        std::string const timestamp = platform::rfc3339_local(std::chrono::system_clock::now());
        std::optional<std::string> shot_name;
        if (shot_path)
            shot_name = shot_path->filename().native();
        std::string const text = format_entry(id, timestamp, tag, title, shot_name, summary);
        auto created = platform::create_new_file(entry_path, text);
        if (!created)
            return fail(created.error());
        if (!*created)
            continue; // a screenshot written for this number stays, as after any failure
        // Answered as a later read finds it: line breaks in the header made spaces, the summary
        // trimmed, and so on.
        return parse_entry(text, entry_path);
    }
}

Result<std::vector<SessionEntry>> read_session(const fs::path& root, std::string_view project,
                                               std::string_view date, std::string_view session_id) {
    auto dir = TRY(session_dir(root, project, date, session_id));
    auto names = TRY(folder_names(dir, [](const fs::directory_entry& item) {
        return is_entry_file_name(item.path().filename());
    }));
    std::vector<SessionEntry> entries;
    for (auto const& name : names) {
        fs::path const path = dir / name;
        auto text = platform::read_file(path);
        if (!text || !platform::is_valid_utf8(*text))
            continue;
        entries.push_back(parse_entry(*text, path));
    }
    std::sort(entries.begin(), entries.end(),
              [](const SessionEntry& a, const SessionEntry& b) { return a.id < b.id; });
    return entries;
}

Result<SessionEntry> find_entry(const fs::path& root, std::string_view project,
                                std::string_view date, std::string_view session_id,
                                std::string_view entry_id) {
    auto entries = TRY(read_session(root, project, date, session_id));
    for (auto& entry : entries) {
        if (entry.id == entry_id)
            return std::move(entry);
    }
    return fail("Entry not found: " + std::string(entry_id));
}

Result<std::vector<std::string>> list_dates(const fs::path& root, std::string_view project) {
    auto dir = TRY(project_dir(root, project));
    auto dates = TRY(folder_names(dir, [](const fs::directory_entry& item) {
        std::error_code ec;
        return platform::is_valid_date(item.path().filename().native()) && item.is_directory(ec);
    }));
    std::sort(dates.begin(), dates.end(), std::greater<>());
    return dates;
}

Result<std::vector<std::string>> list_session_ids(const fs::path& root, std::string_view project,
                                                  std::string_view date) {
    auto const folder = TRY(project_dir(root, project));
    // The date is not checked for validity, but it must not lead out of the project folder.
    if (date.empty() || date == "." || date == ".." ||
        date.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        return std::vector<std::string>{};
    auto ids = TRY(folder_names(folder / date, [](const fs::directory_entry& item) {
        std::string const name = item.path().filename().native();
        return name.size() >= 8 && name.starts_with("session-");
    }));
    std::sort(ids.begin(), ids.end());
    return ids;
}

Result<std::vector<SessionMeta>> list_sessions(const fs::path& root, std::string_view project,
                                               std::string_view date) {
    auto ids = TRY(list_session_ids(root, project, date));
    fs::path const dir = root / project / date;
    std::vector<SessionMeta> sessions;
    sessions.reserve(ids.size());
    for (auto& id : ids) {
        auto const entries = folder_names(dir / id, [](const fs::directory_entry& item) {
            return is_entry_file_name(item.path().filename());
        });
        std::size_t const count = entries ? entries->size() : 0;
        sessions.push_back(SessionMeta{std::string(date), std::move(id), count});
    }
    return sessions;
}

} // namespace quietpad::storage
