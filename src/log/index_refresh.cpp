// Keeping the index in step with the files. Every search checks the project's folders first: a
// stat of each day folder and of each of its session folders. Writing, renaming or deleting an
// entry file changes its session folder; adding or removing a session changes its day folder.
// So entries written by Quietpad's own writers, by a sync tool, by `git pull` or by an editor
// that saves through a new file are found by the next search, without reading a single
// unchanged entry. An editor that writes into the file itself changes only the file: the entry
// files of the most recent days are therefore checked one by one as well, which is where hand
// edits happen; an older entry edited that way is found once its session changes.
#include "log/index.h"
#include "log/index_keys.h"
#include "log/query.h"
#include "platform/text.h"
#include "storage/entry_order.h"
#include "storage/sessions.h"

#include <algorithm>
#include <ctime>
#include <dirent.h>
#include <functional>
#include <map>
#include <string_view>
#include <sys/stat.h>

namespace quietpad::log {

namespace {

// Days are written in batches, each in one transaction: few enough that another process waits
// little for the lock, many enough that a first build does not commit for every day.
constexpr std::size_t kDaysPerTransaction = 16;

// The newest days whose entry files are checked one by one (a stat each; about 1,500 files at
// fifty entries a day).
constexpr std::size_t kFileCheckedDays = 31;

struct Stored {
    std::string folder;
    std::string sessions;
    std::string stamp;
};

struct StaleDay {
    std::string date;
    std::int64_t day = 0;
    std::vector<std::string> sessions;
    std::string folder;
    std::string stamp;
};

std::int64_t now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

/// "inode:change-time" of a folder, "-" when it cannot be read; `racy` set when it changed too
/// recently to be trusted.
std::string folder_stamp(const fs::path& dir, std::int64_t racy_after, bool& racy) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0)
        return "-";
    std::int64_t const mtime = std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
    std::int64_t const ctime = std::int64_t{st.st_ctim.tv_sec} * 1'000'000'000 + st.st_ctim.tv_nsec;
    if (std::max(mtime, ctime) >= racy_after)
        racy = true;
    return std::to_string(st.st_ino) + ":" + std::to_string(mtime) + ":" + std::to_string(ctime);
}

std::uint64_t mix(std::uint64_t hash, std::uint64_t value) {
    return hash ^ (value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2));
}

/// A digest of each entry file's name, change time and size in the session folder: the files'
/// digests summed, so the order the folder lists them in does not matter, and no text is built
/// per file. `racy` set when one changed too recently to be trusted.
std::string files_stamp(const fs::path& dir, std::int64_t racy_after, bool& racy) {
    DIR* const folder = ::opendir(dir.c_str());
    if (!folder)
        return "-";
    std::uint64_t sum = 0;
    while (dirent const* const item = ::readdir(folder)) {
        std::string_view const name = item->d_name;
        if (!name.starts_with("entry-") || !storage::is_entry_file_name(item->d_name))
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(folder), item->d_name, &st, 0) != 0)
            continue;
        std::int64_t const mtime =
            std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
        if (mtime >= racy_after)
            racy = true;
        std::uint64_t file = std::hash<std::string_view>{}(name);
        file = mix(file, static_cast<std::uint64_t>(mtime));
        file = mix(file, static_cast<std::uint64_t>(st.st_size));
        sum += file;
    }
    ::closedir(folder);
    return std::to_string(sum);
}

std::string join(const std::vector<std::string>& names) {
    std::string out;
    for (auto const& name : names) {
        out += name;
        out += '/';
    }
    return out;
}

std::vector<std::string> split(const std::string& joined) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t slash; (slash = joined.find('/', start)) != std::string::npos;
         start = slash + 1)
        out.push_back(joined.substr(start, slash - start));
    return out;
}

} // namespace

Result<bool> LogIndex::refresh(const std::string& project,
                               std::optional<std::chrono::steady_clock::time_point> deadline) {
    auto const dates = TRY(storage::list_dates_in(m_root, project));
    std::int64_t id = TRY(project_id(project, false));

    std::map<std::string, Stored, std::less<>> stored;
    if (id >= 0) {
        auto rows =
            TRY(m_db.prepare("SELECT date, folder, sessions, stamp FROM days WHERE project = ?1"));
        rows.bind(1, id);
        while (TRY(rows.step()))
            stored.emplace(rows.text(0), Stored{rows.text(1), rows.text(2), rows.text(3)});
    }

    auto const project_dir = TRY(storage::project_dir_in(m_root, project));
    // Folder times tick coarsely (a few milliseconds), so a folder changed within the same tick as
    // the index read it keeps its time. A folder changed this recently is therefore not trusted:
    // its day is stored without a stamp and read again by the next search, as git treats racy
    // files.
    std::int64_t const racy_after = now_ns() - m_racy_window.count();
    std::vector<StaleDay> stale;
    for (std::size_t d = 0; d < dates.size(); ++d) {
        auto const& date = dates[d];
        auto const day = day_number(date);
        if (!day)
            return fail("Log index: a day folder that is no date: " + date);
        bool racy = false;
        StaleDay next{date, *day, {}, folder_stamp(project_dir / date, racy_after, racy), {}};
        auto const old = stored.find(date);
        bool const same_folder = old != stored.end() && old->second.folder == next.folder;
        if (same_folder) {
            next.sessions = split(old->second.sessions);
        } else {
            for (auto& session : TRY(storage::list_session_ids_in(m_root, project, date))) {
                if (storage::is_valid_session_id(session))
                    next.sessions.push_back(std::move(session));
            }
        }
        for (auto const& session : next.sessions) {
            auto const dir = TRY(storage::session_dir_in(m_root, project, date, session));
            next.stamp += folder_stamp(dir, racy_after, racy);
            next.stamp += '/';
            if (d < kFileCheckedDays) {
                next.stamp += files_stamp(dir, racy_after, racy);
                next.stamp += '|';
            }
        }
        bool const fresh = same_folder && old->second.stamp == next.stamp;
        if (old != stored.end())
            stored.erase(old);
        if (fresh)
            continue;
        if (racy) {
            next.folder.clear();
            next.stamp.clear();
        }
        stale.push_back(std::move(next));
    }
    // What is left of the stored days has no folder any more.
    if (stale.empty() && stored.empty())
        return true;

    if (id < 0) {
        auto tx = TRY(Transaction::begin(m_db));
        id = TRY(project_id(project, true));
        TRY(tx.commit());
    }
    auto drop_entries = TRY(m_db.prepare("DELETE FROM entries WHERE rowid BETWEEN ?1 AND ?2"));
    // The trigram index keeps no text: a row leaves it by the text it was added with, which the
    // entries still give, so it goes before them.
    auto drop_trigrams = TRY(m_db.prepare("INSERT INTO trigrams(trigrams, rowid, text) SELECT "
                                          "'delete', row, text FROM searched WHERE row BETWEEN "
                                          "?1 AND ?2"));
    auto drop_day = TRY(m_db.prepare("DELETE FROM days WHERE project = ?1 AND date = ?2"));
    auto put_entry = TRY(
        m_db.prepare("INSERT INTO entries(rowid, date, session, id, timestamp, tag, title, "
                     "summary, screenshot, path, folded) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
                     "?9, ?10, ?11)"));
    auto put_trigrams = TRY(m_db.prepare("INSERT INTO trigrams(rowid, text) VALUES (?1, ?2)"));
    auto put_day = TRY(m_db.prepare(
        "INSERT OR REPLACE INTO days(project, date, folder, sessions, stamp) VALUES (?1, ?2, ?3, "
        "?4, ?5)"));

    auto const clear_day = [&](std::int64_t day, const std::string& date) -> Result<void> {
        for (Statement* drop : {&drop_trigrams, &drop_entries}) {
            drop->bind(1, day_low(id, day));
            drop->bind(2, day_high(id, day));
            TRY(drop->run());
        }
        drop_day.bind(1, id);
        drop_day.bind(2, date);
        return drop_day.run();
    };

    std::string searched;
    auto const index_day = [&](StaleDay& day) -> Result<void> {
        TRY(clear_day(day.day, day.date));
        // The session opened first gets the lowest place, as the search orders them.
        std::vector<std::string> order = day.sessions;
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return storage::opened_before(a, b); });
        if (static_cast<std::int64_t>(order.size()) > kMaxSessionsPerDay)
            return fail("Log index: too many sessions in " + day.date);
        for (std::size_t s = 0; s < order.size(); ++s) {
            auto entries = TRY(storage::read_session_in(m_root, project, day.date, order[s]));
            std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
                return storage::written_before(a.id, b.id);
            });
            if (static_cast<std::int64_t>(entries.size()) > kMaxEntriesPerSession)
                return fail("Log index: too many entries in " + order[s]);
            for (std::size_t e = 0; e < entries.size(); ++e) {
                auto const& entry = entries[e];
                auto folded = TRY(folded_text(entry));
                std::int64_t const row = entry_row(id, day.day, static_cast<std::int64_t>(s),
                                                   static_cast<std::int64_t>(e));
                put_entry.bind(1, row);
                put_entry.bind(2, day.date);
                put_entry.bind_blob(3, order[s]);
                put_entry.bind_blob(4, entry.id);
                put_entry.bind_blob(5, entry.timestamp);
                put_entry.bind_blob(6, entry.tag);
                put_entry.bind_blob(7, entry.title);
                put_entry.bind_blob(8, entry.summary);
                if (entry.screenshot_path)
                    put_entry.bind_blob(9, entry.screenshot_path->native());
                else
                    put_entry.bind_null(9);
                put_entry.bind_blob(10, entry.markdown_path.native());
                // Stored only where SQLite's lower() of the searched text would differ.
                searched_text_into(entry, searched);
                if (platform::is_ascii(searched) && searched.find('\0') == std::string::npos)
                    put_entry.bind_null(11);
                else
                    put_entry.bind_blob(11, folded);
                TRY(put_entry.run());
                put_trigrams.bind(1, row);
                put_trigrams.bind(2, folded);
                TRY(put_trigrams.run());
            }
        }
        put_day.bind(1, id);
        put_day.bind(2, day.date);
        put_day.bind(3, day.folder);
        put_day.bind_blob(4, join(day.sessions));
        put_day.bind_blob(5, day.stamp);
        return put_day.run();
    };

    {
        auto tx = TRY(Transaction::begin(m_db));
        for (auto const& [date, old] : stored)
            TRY(clear_day(*day_number(date), date));
        TRY(tx.commit());
    }
    for (std::size_t first = 0; first < stale.size(); first += kDaysPerTransaction) {
        auto tx = TRY(Transaction::begin(m_db));
        std::size_t const end = std::min(stale.size(), first + kDaysPerTransaction);
        for (std::size_t i = first; i < end; ++i)
            TRY(index_day(stale[i]));
        TRY(tx.commit());
        if (deadline && end < stale.size() && std::chrono::steady_clock::now() >= *deadline)
            return false;
    }
    return true;
}

} // namespace quietpad::log
