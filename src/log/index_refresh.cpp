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
#include "log/watch_link.h"
#include "platform/files.h"
#include "platform/text.h"
#include "storage/entry_order.h"
#include "storage/sessions.h"

#include <algorithm>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace quietpad::log {

/// A digest of what the check looks at; kUnknown for a folder that changed too recently to be
/// trusted, which no check matches.
using Digest = std::uint64_t;
constexpr Digest kUnknown = 0;

/// A day to read again, and what to store for it once read.
struct StaleDay {
    std::string date;
    std::int64_t day = 0;
    std::vector<std::string> sessions;
    Digest folder = kUnknown;
    Digest stamp = kUnknown;
};

namespace {

constexpr std::size_t kDaysPerTransaction = kDaysPerBatch;

// The newest days whose entry files are checked one by one (a stat each; about 700 files at
// fifty entries a day): two weeks, where hand edits happen.
constexpr std::size_t kFileCheckedDays = 14;

struct Stored {
    std::string date;
    Digest folder = kUnknown;
    std::string sessions;
    Digest stamp = kUnknown;
};

std::int64_t now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

std::uint64_t mix(std::uint64_t hash, std::uint64_t value) {
    return hash ^ (value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2));
}

std::int64_t nanoseconds(const timespec& time) {
    return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

/// A digest of the inode and change times of the folder `name` below the open folder `at` (a
/// fixed value when it cannot be read); `racy` set when it changed too recently to be trusted.
/// Looked up relative to the project's folder, so the kernel walks two names, not the whole path.
Digest folder_digest(int at, const char* name, std::int64_t racy_after, bool& racy) {
    struct stat st {};
    if (::fstatat(at, name, &st, 0) != 0)
        return 1;
    std::int64_t const mtime = nanoseconds(st.st_mtim);
    std::int64_t const ctime = nanoseconds(st.st_ctim);
    if (std::max(mtime, ctime) >= racy_after)
        racy = true;
    Digest digest = mix(st.st_ino, static_cast<std::uint64_t>(mtime));
    return mix(digest, static_cast<std::uint64_t>(ctime));
}

/// A digest of each entry file's name, change time and size in the session folder `name` below
/// `at`: the files' digests summed, so the order the folder lists them in does not matter.
/// `racy` set when one changed too recently to be trusted.
Digest files_digest(int at, const char* name, std::int64_t racy_after, bool& racy) {
    int const fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 1;
    DIR* const folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return 1;
    }
    Digest sum = 0;
    while (dirent const* const item = ::readdir(folder)) {
        std::string_view const entry = item->d_name;
        if (!entry.starts_with("entry-") || !storage::is_entry_file_name(item->d_name))
            continue;
        struct stat st {};
        if (::fstatat(fd, item->d_name, &st, 0) != 0)
            continue;
        std::int64_t const mtime = nanoseconds(st.st_mtim);
        if (mtime >= racy_after)
            racy = true;
        Digest file = std::hash<std::string_view>{}(entry);
        file = mix(file, static_cast<std::uint64_t>(mtime));
        file = mix(file, static_cast<std::uint64_t>(st.st_size));
        sum += file;
    }
    ::closedir(folder);
    return sum;
}

/// Never kUnknown, so that only an untrusted day stores it.
Digest known(Digest digest) {
    return digest == kUnknown ? 1 : digest;
}

std::string join(const std::vector<std::string>& names) {
    std::string out;
    for (auto const& name : names) {
        out += name;
        out += '/';
    }
    return out;
}

/// One day as the check found it: `fresh` when its digests are those stored, else `next` holds
/// what to store once it is read again (kUnknown digests when a folder changed too recently to
/// be trusted). Most days are fresh, so a fresh day costs its system calls and no allocation.
struct Checked {
    StaleDay next;
    bool fresh = false;
    std::string error;
};

/// The session names joined as the days table stores them, each followed by '/'.
template <class Visit> void for_each_session(std::string_view joined, Visit&& visit) {
    for (std::size_t start = 0, slash; (slash = joined.find('/', start)) != std::string::npos;
         start = slash + 1)
        visit(joined.substr(start, slash - start));
}

template <class ListSessions>
Checked check_day(int at, const std::string& date, const Stored* old, bool check_files,
                  std::int64_t racy_after, ListSessions&& list_sessions) {
    Checked out;
    auto const day = day_number(date);
    if (!day) {
        out.error = "Log index: a day folder that is no date: " + date;
        return out;
    }
    bool racy = false;
    Digest const folder = known(folder_digest(at, date.c_str(), racy_after, racy));
    bool const same_folder = old && old->folder == folder;
    std::vector<std::string> listed;
    if (!same_folder) {
        auto sessions = list_sessions(date);
        if (!sessions) {
            out.error = std::move(sessions.error());
            return out;
        }
        for (auto& session : *sessions) {
            if (storage::is_valid_session_id(session))
                listed.push_back(std::move(session));
        }
    }
    // Both names were checked: the date by day_number, the session when it was listed.
    std::string dir;
    std::size_t sessions = 0;
    Digest stamp = 0;
    auto const visit = [&](std::string_view session) {
        dir.assign(date).append(1, '/').append(session);
        ++sessions;
        stamp = mix(stamp, folder_digest(at, dir.c_str(), racy_after, racy));
        if (check_files)
            stamp = mix(stamp, files_digest(at, dir.c_str(), racy_after, racy));
    };
    if (same_folder) {
        for_each_session(old->sessions, visit);
    } else {
        for (auto const& session : listed)
            visit(session);
    }
    stamp = known(mix(stamp, sessions));
    out.fresh = same_folder && old->stamp == stamp;
    if (out.fresh)
        return out;
    StaleDay& next = out.next;
    next.date = date;
    next.day = *day;
    if (same_folder)
        for_each_session(old->sessions, [&](std::string_view s) { next.sessions.emplace_back(s); });
    else
        next.sessions = std::move(listed);
    next.folder = racy ? kUnknown : folder;
    next.stamp = racy ? kUnknown : stamp;
    return out;
}

bool stopped(const RefreshPace& pace) {
    return pace.stopped && pace.stopped->load(std::memory_order_relaxed);
}

/// Whether to read the next batch of days.
bool keep_going(const RefreshPace& pace) {
    if (stopped(pace))
        return false;
    return !pace.go_on || pace.go_on();
}

/// Threads for checking `days` days: one per core, up to four, and one for a small log, where
/// starting threads would cost more than they save.
std::size_t check_threads(std::size_t days) {
    constexpr std::size_t kDaysPerThread = 256;
    std::size_t const cores = std::max(1U, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(days / kDaysPerThread, 1, std::min<std::size_t>(cores, 4));
}

} // namespace

Result<bool> LogIndex::refresh(const std::string& project, Deadline deadline) {
    RefreshPace pace;
    if (deadline)
        pace.go_on = [when = *deadline] { return std::chrono::steady_clock::now() < when; };
    return refresh(project, pace);
}

Result<bool> LogIndex::refresh(const std::string& project, const RefreshPace& pace) {
    // What the desktop's watch says changed since the index last caught up with it, if a desktop
    // watches; a project the index does not know yet asks with no watch at all.
    WatchQuestion question{project, 0, 0};
    std::int64_t const known_id = TRY(project_id(project, false));
    if (known_id >= 0) {
        auto caught_up =
            TRY(m_db.prepare("SELECT watch_epoch, watch_seq FROM projects WHERE id = ?1"));
        caught_up.bind(1, known_id);
        if (TRY(caught_up.step())) {
            question.epoch = static_cast<std::uint64_t>(caught_up.integer(0));
            question.seq = static_cast<std::uint64_t>(caught_up.integer(1));
        }
    }
    auto const watch = pace.ask_watch ? pace.ask_watch(m_root, question)
                                      : ask_watch(watch_socket_for(m_file), question);
    // Without a watch, or with one that cannot say what changed since the index last caught up
    // with it, every folder is checked; the days the watch names are read again after that all
    // the same, since an edit inside an entry file shows in no folder's time.
    if (!watch || !watch->since_question) {
        if (!TRY(refresh_all(project, pace)))
            return false;
        if (!watch)
            return true;
    }
    return refresh_changed(project, question, *watch, pace);
}

Result<bool> LogIndex::refresh_changed(const std::string& project, const WatchQuestion& question,
                                       const WatchAnswer& watch, const RefreshPace& pace) {
    if (watch.days.size() > pace.most_days)
        return false;
    // Oldest change first, so that when the refresh stops early, every change up to the last day
    // read is in the index, and the count stored says just that: the next search goes on from
    // there instead of starting over.
    std::vector<ChangedDay> days = watch.days;
    std::sort(days.begin(), days.end(),
              [](const ChangedDay& a, const ChangedDay& b) { return a.seq < b.seq; });
    auto const project_dir = TRY(storage::project_dir_in(m_root, project));
    platform::UniqueFd const at(::open(project_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::int64_t const racy_after = now_ns() - m_racy_window.count();
    for (std::size_t first = 0; first < days.size(); first += kDaysPerTransaction) {
        std::size_t const end = std::min(days.size(), first + kDaysPerTransaction);
        std::vector<StaleDay> stale;
        std::vector<std::string> gone;
        for (std::size_t i = first; i < end; ++i) {
            std::string const& date = days[i].date;
            if (!day_number(date))
                continue;
            struct stat st {};
            if (!at || ::fstatat(at.get(), date.c_str(), &st, 0) != 0 || !S_ISDIR(st.st_mode)) {
                gone.push_back(date);
                continue;
            }
            // Read again whatever its folders say.
            auto checked =
                check_day(at.get(), date, nullptr, false, racy_after, [&](const std::string& day) {
                    return storage::list_session_ids(m_root, project, day);
                });
            if (!checked.error.empty())
                return fail(checked.error);
            stale.push_back(std::move(checked.next));
        }
        TRY(write_days(project, stale, gone, RefreshPace{}));
        if (end < days.size() && !keep_going(pace)) {
            TRY(store_watch(project, watch.epoch, days[end - 1].seq));
            return false;
        }
    }
    if (watch.epoch != question.epoch || watch.seq != question.seq)
        TRY(store_watch(project, watch.epoch, watch.seq));
    return true;
}

Result<void> LogIndex::store_watch(const std::string& project, std::uint64_t epoch,
                                   std::uint64_t seq) {
    auto tx = TRY(Transaction::begin(m_db));
    std::int64_t const id = TRY(project_id(project, true));
    auto store =
        TRY(m_db.prepare("UPDATE projects SET watch_epoch = ?2, watch_seq = ?3 WHERE id = ?1"));
    store.bind(1, id);
    store.bind(2, static_cast<std::int64_t>(epoch));
    store.bind(3, static_cast<std::int64_t>(seq));
    TRY(store.run());
    return tx.commit();
}

Result<bool> LogIndex::refresh_all(const std::string& project, const RefreshPace& pace) {
    auto const dates = TRY(storage::list_dates(m_root, project));
    std::int64_t const id = TRY(project_id(project, false));

    // Newest first, as the dates are listed, so that the two are walked side by side.
    std::vector<Stored> stored;
    if (id >= 0) {
        auto rows = TRY(m_db.prepare("SELECT date, folder, sessions, stamp FROM days WHERE "
                                     "project = ?1 ORDER BY date DESC"));
        rows.bind(1, id);
        while (TRY(rows.step()))
            stored.push_back({rows.text(0), static_cast<Digest>(rows.integer(1)), rows.text(2),
                              static_cast<Digest>(rows.integer(3))});
    }
    // Each listed day's stored row, if any; what is left unmatched has no folder any more.
    std::vector<const Stored*> matched(dates.size(), nullptr);
    std::vector<std::string> gone;
    std::size_t found = 0;
    for (std::size_t d = 0, r = 0; r < stored.size();) {
        if (d < dates.size() && dates[d] == stored[r].date) {
            matched[d++] = &stored[r++];
            ++found;
        } else if (d < dates.size() && dates[d] > stored[r].date) {
            ++d;
        } else {
            gone.push_back(stored[r++].date);
        }
    }
    // Days the index has never read, and days gone, are to be written whatever the folders say:
    // past the limit, the folders need no check.
    if (dates.size() - found + gone.size() > pace.most_days)
        return false;

    auto const project_dir = TRY(storage::project_dir_in(m_root, project));
    platform::UniqueFd const at(::open(project_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Folder times tick coarsely (a few milliseconds), so a folder changed within the same tick as
    // the index read it keeps its time. A folder changed this recently is therefore not trusted:
    // its day is stored without a stamp and read again by the next search, as git treats racy
    // files.
    std::int64_t const racy_after = now_ns() - m_racy_window.count();
    // The check is a few system calls per folder and nothing else, so it is spread over threads:
    // each looks at every n-th day, reading the stored stamps only, which nothing changes
    // meanwhile.
    std::vector<Checked> checked(dates.size());
    auto const check_days = [&](std::size_t first, std::size_t step) {
        for (std::size_t d = first; d < dates.size() && !stopped(pace); d += step)
            checked[d] = check_day(at.get(), dates[d], matched[d], d < kFileCheckedDays, racy_after,
                                   [&](const std::string& date) {
                                       return storage::list_session_ids(m_root, project, date);
                                   });
    };
    std::size_t const threads = check_threads(dates.size());
    {
        std::vector<std::jthread> helpers;
        // A thread the system will not give (a process limit) leaves its share to this one.
        std::vector<std::size_t> left;
        for (std::size_t t = 1; t < threads; ++t) {
            try {
                helpers.emplace_back(check_days, t, threads);
            } catch (const std::system_error&) {
                left.push_back(t);
            }
        }
        check_days(0, threads);
        for (std::size_t const t : left)
            check_days(t, threads);
    }
    if (stopped(pace))
        return false;
    std::vector<StaleDay> stale;
    for (auto& day : checked) {
        if (!day.error.empty())
            return fail(day.error);
        if (!day.fresh)
            stale.push_back(std::move(day.next));
    }
    return write_days(project, stale, gone, pace);
}

Result<bool> LogIndex::write_days(const std::string& project, std::vector<StaleDay>& stale,
                                  const std::vector<std::string>& gone, const RefreshPace& pace) {
    if (stale.empty() && gone.empty())
        return true;
    if (stale.size() + gone.size() > pace.most_days)
        return false;
    std::int64_t id = TRY(project_id(project, false));
    if (id < 0) {
        auto tx = TRY(Transaction::begin(m_db));
        id = TRY(project_id(project, true));
        TRY(tx.commit());
    }
    auto drop_entries = TRY(m_db.prepare("DELETE FROM entries WHERE rowid BETWEEN ?1 AND ?2"));
    // The gram indexes keep no text: a row leaves them by the text it was added with, which the
    // entries still give, so it goes before them.
    auto drop_trigrams = TRY(m_db.prepare("INSERT INTO trigrams(trigrams, rowid, text) SELECT "
                                          "'delete', row, text FROM searched WHERE row BETWEEN "
                                          "?1 AND ?2"));
    auto drop_short = TRY(m_db.prepare("INSERT INTO shortgrams(shortgrams, rowid, text) SELECT "
                                       "'delete', row, text FROM searched WHERE row BETWEEN ?1 "
                                       "AND ?2"));
    auto drop_day = TRY(m_db.prepare("DELETE FROM days WHERE project = ?1 AND date = ?2"));
    auto put_entry = TRY(
        m_db.prepare("INSERT INTO entries(rowid, date, session, id, timestamp, tag, title, "
                     "summary, screenshot, path, folded) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
                     "?9, ?10, ?11)"));
    auto put_trigrams = TRY(m_db.prepare("INSERT INTO trigrams(rowid, text) VALUES (?1, ?2)"));
    auto put_short = TRY(m_db.prepare("INSERT INTO shortgrams(rowid, text) VALUES (?1, ?2)"));
    auto put_day = TRY(m_db.prepare(
        "INSERT OR REPLACE INTO days(project, date, folder, sessions, stamp) VALUES (?1, ?2, ?3, "
        "?4, ?5)"));

    auto const clear_day = [&](std::int64_t day, const std::string& date) -> Result<void> {
        for (Statement* drop : {&drop_trigrams, &drop_short, &drop_entries}) {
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
            auto entries = TRY(storage::read_session(m_root, project, day.date, order[s]));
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
                for (Statement* put : {&put_trigrams, &put_short}) {
                    put->bind(1, row);
                    put->bind(2, folded);
                    TRY(put->run());
                }
            }
        }
        put_day.bind(1, id);
        put_day.bind(2, day.date);
        put_day.bind(3, static_cast<std::int64_t>(day.folder));
        put_day.bind_blob(4, join(day.sessions));
        put_day.bind(5, static_cast<std::int64_t>(day.stamp));
        return put_day.run();
    };

    {
        auto tx = TRY(Transaction::begin(m_db));
        for (auto const& date : gone) {
            if (auto const day = day_number(date))
                TRY(clear_day(*day, date));
        }
        TRY(tx.commit());
    }
    for (std::size_t first = 0; first < stale.size(); first += kDaysPerTransaction) {
        auto tx = TRY(Transaction::begin(m_db));
        std::size_t const end = std::min(stale.size(), first + kDaysPerTransaction);
        for (std::size_t i = first; i < end; ++i)
            TRY(index_day(stale[i]));
        TRY(tx.commit());
        if (end < stale.size() && !keep_going(pace))
            return false;
    }
    return true;
}

} // namespace quietpad::log
