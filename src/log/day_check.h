#pragma once

#include "log/index.h"
#include "platform/folder.h"
#include "platform/result.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::log {

/// A digest of what the check of a day looks at; kUnknown for a folder that changed too recently
/// to be trusted, which no check matches.
using Digest = std::uint64_t;
inline constexpr Digest kUnknown = 0;

/// A day to read again, and what to store for it once read.
struct StaleDay {
    std::string date;
    std::int64_t day = 0;
    std::vector<std::string> sessions;
    Digest folder = kUnknown;
    Digest stamp = kUnknown;
};

/// A day as the index stored it: the digest of its folder, its sessions (joined as
/// join_sessions does) and the stamp of its session folders.
struct StoredDay {
    std::string date;
    Digest folder = kUnknown;
    std::string sessions;
    Digest stamp = kUnknown;
};

/// One day as the check found it: `fresh` when its digests are those stored, else `next` holds
/// what to store once it is read again (kUnknown digests when a folder changed too recently to
/// be trusted). `error` is set for a day folder whose name is no date, or whose sessions could
/// not be listed.
struct CheckedDay {
    StaleDay next;
    bool fresh = false;
    std::string error;
};

/// The session ids of a day of the project being checked (only those of valid form are kept).
using ListSessions = std::function<Result<std::vector<std::string>>(const std::string& date)>;

/// What a check of days needs: the project's folder (null when it cannot be opened: every
/// folder below then reads as missing), the time after which a change is too recent to be
/// trusted (nanoseconds since the epoch), and the listing of a day's sessions.
struct DayCheck {
    const platform::Folder* project = nullptr;
    std::int64_t racy_after = 0;
    ListSessions list_sessions;
};

/// The newest days whose entry files are checked one by one (a stat each; about 700 files at
/// fifty entries a day): two weeks, where hand edits happen.
inline constexpr std::size_t kFileCheckedDays = 14;

/// Checks the day `date` against what the index stored for it (`old`, null when it stored
/// nothing: the day is then stale whatever its folders say). A fresh day costs its system calls
/// and no allocation. With `check_files` each entry file's name, time and size counts too.
CheckedDay check_day(const DayCheck& check, const std::string& date, const StoredDay* old,
                     bool check_files);

/// Checks every day of `dates` (newest first) against its stored row in `stored` (same order,
/// null for none), spread over up to four threads; the first kFileCheckedDays days have their
/// files checked too. Stops early, leaving days unchecked, once `pace.stopped` is set.
std::vector<CheckedDay> check_days(const DayCheck& check, const std::vector<std::string>& dates,
                                   const std::vector<const StoredDay*>& stored,
                                   const RefreshPace& pace);

/// The session names as the days table stores them, each followed by '/'.
std::string join_sessions(const std::vector<std::string>& names);

/// Calls `visit` with each session name of `joined` (as join_sessions wrote it), in order.
template <class Visit> void for_each_session(std::string_view joined, Visit&& visit) {
    for (std::size_t start = 0, slash; (slash = joined.find('/', start)) != std::string::npos;
         start = slash + 1)
        visit(joined.substr(start, slash - start));
}

} // namespace quietpad::log
