#include "watcher/entry_announcer.h"

#include "ai/drafting.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/utf8.h"
#include "storage/data_root.h"
#include "storage/entry_file.h"
#include "storage/sessions.h"
#include "watcher/notifier.h"

#include <unordered_set>
#include <vector>

namespace quietpad::watcher {

namespace fs = std::filesystem;

namespace {

// The names of the folders (and file) leading from `root` down to `path`; empty when the path is
// the root itself or lies elsewhere.
std::vector<std::string> parts_below(const fs::path& root, const fs::path& path) {
    std::vector<std::string> parts;
    fs::path const relative = path.lexically_normal().lexically_relative(root);
    for (auto const& part : relative) {
        if (part == "..")
            return {};
        if (!part.empty() && part != ".")
            parts.push_back(part.native());
    }
    return parts;
}

std::string today() {
    return platform::local_date(std::chrono::system_clock::now());
}

// Only what can hold today's entries is watched: a year of day folders would otherwise cost a
// watch each. A day folder is judged when it is found, so the next day's folder, created after
// midnight, is watched as it appears.
bool holds_todays_entries(const fs::path& root, const fs::path& folder) {
    auto const parts = parts_below(root, folder);
    switch (parts.size()) {
    case 1: // a project
        return true;
    case 2: // a day of the project
        return parts[1] == today();
    case 3: // a session of that day
        return storage::is_valid_session_id(parts[2]);
    default:
        return false;
    }
}

// An entry's identity across edits: its path and the creation time in its header, which an
// edit keeps and a new entry under a reused name does not.
std::string identity(const fs::path& path, const storage::SessionEntry& entry) {
    return path.native() + '\n' + entry.timestamp;
}

} // namespace

std::optional<EntrySpot> entry_spot(const fs::path& root, const fs::path& path) {
    auto parts = parts_below(root.lexically_normal(), path);
    if (parts.size() != 4 || !platform::is_valid_date(parts[1]) ||
        !storage::is_valid_session_id(parts[2]) || !storage::is_entry_file_name(parts[3]))
        return std::nullopt;
    return EntrySpot{std::move(parts[0]), std::move(parts[1]), std::move(parts[2])};
}

std::string entry_event_kind(std::string_view tag) {
    return std::string(ai::is_entry_tag(tag) ? tag : "update");
}

// What the notifier's thread works with. Only that thread touches it once the notifier runs;
// before, only the thread starting it.
struct EntryAnnouncer::Watch {
    Watch(state::Application& app, fs::path root) : app(app), root(std::move(root)) {}

    /// Marks the entries of today's sessions that are there already as known.
    void learn_existing();
    /// Looks at each changed path and announces the new entries among them.
    void deliver(const std::vector<fs::path>& paths);
    /// The entry at `path` read back; none when it is gone, unreadable, not UTF-8 text or not
    /// written far enough to have a timestamp.
    static std::optional<storage::SessionEntry> read_entry(const fs::path& path);
    /// Starts a new day's set of known entries when the date has changed.
    void roll_over(const std::string& date);

    state::Application& app;
    fs::path root;
    std::string day;
    std::unordered_set<std::string> known;
};

std::optional<storage::SessionEntry> EntryAnnouncer::Watch::read_entry(const fs::path& path) {
    auto text = platform::read_file(path);
    if (!text || !platform::is_valid_utf8(*text))
        return std::nullopt;
    auto entry = storage::parse_entry(*text, path);
    if (entry.timestamp.empty())
        return std::nullopt;
    return entry;
}

void EntryAnnouncer::Watch::roll_over(const std::string& date) {
    if (date == day)
        return;
    day = date;
    known.clear();
}

void EntryAnnouncer::Watch::learn_existing() {
    roll_over(today());
    std::error_code ec;
    for (fs::directory_iterator project(root, ec), end; !ec && project != end;
         project.increment(ec)) {
        fs::path const date_dir = project->path() / day;
        std::error_code inner;
        for (fs::directory_iterator session(date_dir, inner); !inner && session != end;
             session.increment(inner)) {
            std::error_code files_ec;
            for (fs::directory_iterator file(session->path(), files_ec); !files_ec && file != end;
                 file.increment(files_ec)) {
                if (!entry_spot(root, file->path()))
                    continue;
                if (auto entry = read_entry(file->path()))
                    known.insert(identity(file->path(), *entry));
            }
        }
    }
}

void EntryAnnouncer::Watch::deliver(const std::vector<fs::path>& paths) {
    roll_over(today());
    for (auto const& path : paths) {
        auto spot = entry_spot(root, path);
        if (!spot || spot->date != day)
            continue;
        auto entry = read_entry(path);
        if (!entry || !known.insert(identity(path, *entry)).second)
            continue;
        if (app.state.own_entries.claim(path, kOwnWritePatience))
            continue;
        std::string detail = entry->title.empty() ? entry->id : entry->title;
        state::record_event(app.state, app.emit, entry_event_kind(entry->tag), std::move(detail),
                            std::move(spot->project));
    }
}

EntryAnnouncer::EntryAnnouncer(state::Application& app) : m_app(app) {}

EntryAnnouncer::~EntryAnnouncer() {
    stop();
}

Result<void> EntryAnnouncer::restart() {
    std::lock_guard lock(m_mutex);
    m_notifier.reset();
    auto found = TRY(storage::data_root());
    std::error_code ec;
    fs::path root = fs::absolute(found, ec).lexically_normal();
    if (ec)
        return fail(ec.message());
    // Learnt before the watch starts: an entry written in between is missed rather than taken
    // for one that was there before.
    auto watch = std::make_shared<Watch>(m_app, root);
    watch->learn_existing();
    m_notifier = TRY(Notifier::create(
        root,
        [watch](Delivery delivery) {
            // A notifier error (a folder gone before it was listed) leaves the rest watched.
            if (delivery)
                watch->deliver(*delivery);
        },
        {}, [root](const fs::path& folder) { return holds_todays_entries(root, folder); }));
    return {};
}

void EntryAnnouncer::stop() {
    std::unique_ptr<Notifier> stopping;
    {
        std::lock_guard lock(m_mutex);
        stopping = std::move(m_notifier);
    }
}

std::optional<fs::path> EntryAnnouncer::root() const {
    std::lock_guard lock(m_mutex);
    if (!m_notifier)
        return std::nullopt;
    return m_notifier->root();
}

} // namespace quietpad::watcher
