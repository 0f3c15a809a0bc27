// Keeping the index in step with the files. Every search checks the project's folders first: a
// stat of each day folder and of each of its session folders (log/day_check.cpp). Writing,
// renaming or deleting an entry file changes its session folder; adding or removing a session
// changes its day folder. So entries written by Quietpad's own writers, by a sync tool, by `git
// pull` or by an editor that saves through a new file are found by the next search, without
// reading a single unchanged entry. An editor that writes into the file itself changes only the
// file: the entry files of the most recent days are therefore checked one by one as well, which
// is where hand edits happen; an older entry edited that way is found once its session changes.
// The days found stale are read again by log/index_write.cpp.
#include "log/day_check.h"
#include "log/index.h"
#include "log/index_keys.h"
#include "log/watch_link.h"
#include "platform/folder.h"
#include "storage/sessions.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace quietpad::log {
namespace {

constexpr std::size_t kDaysPerTransaction = kDaysPerBatch;

/// The project's folder, opened once for the whole check; the error of a project name that is
/// not one, none when the folder cannot be opened, which reads as every folder below it missing.
Result<std::optional<platform::Folder>> open_project(const fs::path& root,
                                                     const std::string& project) {
    auto const dir = TRY(storage::project_dir(root, project));
    auto folder = platform::Folder::open(dir);
    if (!folder)
        return std::optional<platform::Folder>();
    return std::optional<platform::Folder>(std::move(*folder));
}

/// Folder times tick coarsely (a few milliseconds), so a folder changed within the same tick as
/// the index read it keeps its time. A folder changed this recently is therefore not trusted:
/// its day is stored without a stamp and read again by the next search, as git treats racy
/// files.
std::int64_t racy_after(std::chrono::nanoseconds window) {
    auto const now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now - window).count();
}

/// The check of the project's days, in its folder `at`.
DayCheck day_check_in(const std::optional<platform::Folder>& at, const fs::path& root,
                      const std::string& project, std::chrono::nanoseconds racy_window) {
    return {at ? &*at : nullptr, racy_after(racy_window),
            [&root, &project](const std::string& day) {
                return storage::list_session_ids(root, project, day);
            }};
}

/// Walks the dates listed (newest first) and the rows stored (newest first) side by side: each
/// listed day's stored row, if any, and the stored days no folder is left for.
struct Matched {
    std::vector<const StoredDay*> rows;
    std::vector<std::string> gone;
    std::size_t found = 0;
};

Matched match_stored(const std::vector<std::string>& dates, const std::vector<StoredDay>& stored) {
    Matched out;
    out.rows.assign(dates.size(), nullptr);
    for (std::size_t d = 0, r = 0; r < stored.size();) {
        if (d < dates.size() && dates[d] == stored[r].date) {
            out.rows[d++] = &stored[r++];
            ++out.found;
        } else if (d < dates.size() && dates[d] > stored[r].date) {
            ++d;
        } else {
            out.gone.push_back(stored[r++].date);
        }
    }
    return out;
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
    auto const at = TRY(open_project(m_root, project));
    DayCheck const check = day_check_in(at, m_root, project, m_racy_window);
    for (std::size_t first = 0; first < days.size(); first += kDaysPerTransaction) {
        std::size_t const end = std::min(days.size(), first + kDaysPerTransaction);
        std::vector<StaleDay> stale;
        std::vector<std::string> gone;
        for (std::size_t i = first; i < end; ++i) {
            std::string const& date = days[i].date;
            if (!day_number(date))
                continue;
            auto const st = at ? at->status(date.c_str()) : std::nullopt;
            if (!st || !st->is_folder) {
                gone.push_back(date);
                continue;
            }
            // Read again whatever its folders say.
            auto checked = check_day(check, date, nullptr, false);
            if (!checked.error.empty())
                return fail(checked.error);
            stale.push_back(std::move(checked.next));
        }
        TRY(write_days(project, stale, gone, RefreshPace{}));
        if (end < days.size() && !pace.keep_going()) {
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
    std::vector<StoredDay> stored;
    if (id >= 0) {
        auto rows = TRY(m_db.prepare("SELECT date, folder, sessions, stamp FROM days WHERE "
                                     "project = ?1 ORDER BY date DESC"));
        rows.bind(1, id);
        while (TRY(rows.step()))
            stored.push_back({rows.text(0), static_cast<Digest>(rows.integer(1)), rows.text(2),
                              static_cast<Digest>(rows.integer(3))});
    }
    Matched matched = match_stored(dates, stored);
    // Days the index has never read, and days gone, are to be written whatever the folders say:
    // past the limit, the folders need no check.
    if (dates.size() - matched.found + matched.gone.size() > pace.most_days)
        return false;

    auto const at = TRY(open_project(m_root, project));
    DayCheck const check = day_check_in(at, m_root, project, m_racy_window);
    auto checked = check_days(check, dates, matched.rows, pace);
    if (pace.is_stopped())
        return false;
    std::vector<StaleDay> stale;
    for (auto& day : checked) {
        if (!day.error.empty())
            return fail(day.error);
        if (!day.fresh)
            stale.push_back(std::move(day.next));
    }
    return write_days(project, stale, matched.gone, pace);
}

} // namespace quietpad::log
