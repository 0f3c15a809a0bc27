#include "watcher/entry_announcer.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/utf8.h"
#include "storage/data_root.h"
#include "storage/entry_file.h"
#include "storage/entry_tags.h"
#include "storage/sessions.h"
#include "tasks/board_settle.h"
#include "watcher/notifier.h"

#include <functional>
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
    return std::string(storage::is_entry_tag(tag) ? tag : storage::kFallbackTag);
}

// What the notifier's thread and the thread restarting the announcer work with: both may meet
// the same new entry (the watch reports it, the second listing finds it), so the set of known
// entries is shared under a lock and whoever adds an entry to it first announces it.
struct EntryAnnouncer::Watch {
    Watch(state::Application& app, fs::path root) : app(app), root(std::move(root)) {}

    /// Marks the entries of today's sessions that are there already as known.
    void learn_existing();
    /// Announces the entries of today's sessions that are not known yet.
    void catch_up();
    /// Looks at each changed path and announces the new entries among them.
    void deliver(const std::vector<fs::path>& paths);
    /// Announces the entry at `path` unless it is no entry of today, is known already, or was
    /// written by this process's own capture.
    void announce_if_new(const fs::path& path);
    /// Calls `visit` with every file directly in a session folder of today.
    void for_each_todays_file(const std::function<void(const fs::path&)>& visit) const;
    /// The entry at `path` read back; none when it is gone, unreadable, not UTF-8 text or not
    /// written far enough to have a timestamp.
    static std::optional<storage::SessionEntry> read_entry(const fs::path& path);
    /// Starts a new day's set of known entries when the date has changed. Under `mutex`.
    void roll_over(const std::string& date);

    state::Application& app;
    fs::path const root;
    std::mutex mutex;
    std::string day;                       // under `mutex`
    std::unordered_set<std::string> known; // under `mutex`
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

void EntryAnnouncer::Watch::for_each_todays_file(
    const std::function<void(const fs::path&)>& visit) const {
    std::string const date = today();
    std::error_code ec;
    for (fs::directory_iterator project(root, ec), end; !ec && project != end;
         project.increment(ec)) {
        fs::path const date_dir = project->path() / date;
        std::error_code inner;
        for (fs::directory_iterator session(date_dir, inner); !inner && session != end;
             session.increment(inner)) {
            std::error_code files_ec;
            for (fs::directory_iterator file(session->path(), files_ec); !files_ec && file != end;
                 file.increment(files_ec))
                visit(file->path());
        }
    }
}

void EntryAnnouncer::Watch::learn_existing() {
    for_each_todays_file([this](const fs::path& path) {
        auto const spot = entry_spot(root, path);
        if (!spot)
            return;
        auto const entry = read_entry(path);
        if (!entry)
            return;
        std::lock_guard lock(mutex);
        roll_over(spot->date);
        known.insert(identity(path, *entry));
    });
}

void EntryAnnouncer::Watch::catch_up() {
    for_each_todays_file([this](const fs::path& path) { announce_if_new(path); });
}

void EntryAnnouncer::Watch::deliver(const std::vector<fs::path>& paths) {
    for (auto const& path : paths) {
        // A sync engine's conflict copy of a project's board is merged into the board as it
        // appears, so that the board a machine shows holds the other machine's cards too.
        if (tasks::settle_board_copy(root, path))
            continue;
        announce_if_new(path);
    }
}

void EntryAnnouncer::Watch::announce_if_new(const fs::path& path) {
    auto spot = entry_spot(root, path);
    if (!spot || spot->date != today())
        return;
    auto const entry = read_entry(path);
    if (!entry)
        return;
    {
        std::lock_guard lock(mutex);
        roll_over(spot->date);
        if (!known.insert(identity(path, *entry)).second)
            return;
    }
    // Outside the lock: a claim may wait for a write of this process under way.
    if (app.state.own_entries.claim(path, kOwnWritePatience))
        return;
    std::string detail = entry->title.empty() ? entry->id : entry->title;
    state::record_event(app.state, app.emit, entry_event_kind(entry->tag), std::move(detail),
                        std::move(spot->project));
}

EntryAnnouncer::EntryAnnouncer(state::Application& app, RestartSteps steps)
    : m_app(app), m_steps(std::move(steps)) {}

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
    // Entries there before the watch are old news; listing them only after it started would take
    // one written in between for one of them. Listing them only before would miss that one
    // instead, as the watch was not running yet: so they are listed before, and once the watch
    // runs a second listing announces what the first did not know.
    auto watch = std::make_shared<Watch>(m_app, root);
    watch->learn_existing();
    if (m_steps.listed)
        m_steps.listed();
    m_notifier = TRY(Notifier::create(
        root,
        [watch](Delivery delivery) {
            // A notifier error (a folder gone before it was listed) leaves the rest watched.
            if (delivery)
                watch->deliver(*delivery);
        },
        {}, [root](const fs::path& folder) { return holds_todays_entries(root, folder); }));
    if (m_steps.watching)
        m_steps.watching();
    watch->catch_up();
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
