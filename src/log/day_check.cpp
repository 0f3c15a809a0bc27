// Whether a day of the log changed since the index read it, told from its folders alone: a stat
// of the day folder and of each of its session folders (and, for the newest days, of each entry
// file), folded into digests that the index stores beside the day's rows.
#include "log/day_check.h"

#include "log/index_keys.h"
#include "storage/sessions.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace quietpad::log {
namespace {

std::uint64_t mix(std::uint64_t hash, std::uint64_t value) {
    return hash ^ (value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2));
}

/// A digest of the inode and change times of the folder `name` below the project's folder (a
/// fixed value when it cannot be read); `racy` set when it changed too recently to be trusted.
/// Looked up relative to the project's folder, so the kernel walks two names, not the whole path.
Digest folder_digest(const DayCheck& check, const char* name, bool& racy) {
    auto const st = check.project ? check.project->status(name) : std::nullopt;
    if (!st)
        return 1;
    if (std::max(st->modified_ns, st->changed_ns) >= check.racy_after)
        racy = true;
    Digest const digest = mix(st->inode, static_cast<std::uint64_t>(st->modified_ns));
    return mix(digest, static_cast<std::uint64_t>(st->changed_ns));
}

/// A digest of each entry file's name, change time and size in the session folder `name`: the
/// files' digests summed, so the order the folder lists them in does not matter. `racy` set
/// when one changed too recently to be trusted.
Digest files_digest(const DayCheck& check, const char* name, bool& racy) {
    if (!check.project)
        return 1;
    auto session = check.project->open_folder(name);
    if (!session)
        return 1;
    Digest sum = 0;
    while (char const* const file = session->next_name()) {
        std::string_view const entry = file;
        if (!entry.starts_with("entry-") || !storage::is_entry_file_name(file))
            continue;
        auto const st = session->status(file);
        if (!st)
            continue;
        if (st->modified_ns >= check.racy_after)
            racy = true;
        Digest digest = std::hash<std::string_view>{}(entry);
        digest = mix(digest, static_cast<std::uint64_t>(st->modified_ns));
        digest = mix(digest, static_cast<std::uint64_t>(st->size));
        sum += digest;
    }
    return sum;
}

/// Never kUnknown, so that only an untrusted day stores it.
Digest known(Digest digest) {
    return digest == kUnknown ? 1 : digest;
}

/// The valid session ids the day's folder lists now.
Result<std::vector<std::string>> listed_sessions(const DayCheck& check, const std::string& date) {
    auto sessions = TRY(check.list_sessions(date));
    std::erase_if(sessions, [](const std::string& session) {
        return !storage::is_valid_session_id(session);
    });
    return sessions;
}

/// Threads for checking `days` days: one per core, up to four, and one for a small log, where
/// starting threads would cost more than they save.
std::size_t check_threads(std::size_t days) {
    constexpr std::size_t kDaysPerThread = 256;
    std::size_t const cores = std::max(1U, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(days / kDaysPerThread, 1, std::min<std::size_t>(cores, 4));
}

} // namespace

CheckedDay check_day(const DayCheck& check, const std::string& date, const StoredDay* old,
                     bool check_files) {
    CheckedDay out;
    auto const day = day_number(date);
    if (!day) {
        out.error = "Log index: a day folder that is no date: " + date;
        return out;
    }
    bool racy = false;
    Digest const folder = known(folder_digest(check, date.c_str(), racy));
    bool const same_folder = old && old->folder == folder;
    std::vector<std::string> listed;
    if (!same_folder) {
        auto sessions = listed_sessions(check, date);
        if (!sessions) {
            out.error = std::move(sessions.error());
            return out;
        }
        listed = std::move(*sessions);
    }
    // Both names were checked: the date by day_number, the session when it was listed.
    std::string dir;
    std::size_t sessions = 0;
    Digest stamp = 0;
    auto const visit = [&](std::string_view session) {
        dir.assign(date).append(1, '/').append(session);
        ++sessions;
        stamp = mix(stamp, folder_digest(check, dir.c_str(), racy));
        if (check_files)
            stamp = mix(stamp, files_digest(check, dir.c_str(), racy));
    };
    if (same_folder)
        for_each_session(old->sessions, visit);
    else
        std::for_each(listed.begin(), listed.end(), visit);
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

std::vector<CheckedDay> check_days(const DayCheck& check, const std::vector<std::string>& dates,
                                   const std::vector<const StoredDay*>& stored,
                                   const RefreshPace& pace) {
    // The check is a few system calls per folder and nothing else, so it is spread over threads:
    // each looks at every n-th day, reading the stored stamps only, which nothing changes
    // meanwhile.
    std::vector<CheckedDay> checked(dates.size());
    auto const check_every = [&](std::size_t first, std::size_t step) {
        for (std::size_t d = first; d < dates.size() && !pace.is_stopped(); d += step)
            checked[d] = check_day(check, dates[d], stored[d], d < kFileCheckedDays);
    };
    std::size_t const threads = check_threads(dates.size());
    std::vector<std::jthread> helpers;
    // A thread the system will not give (a process limit) leaves its share to this one.
    std::vector<std::size_t> left;
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(check_every, t, threads);
        } catch (const std::system_error&) {
            left.push_back(t);
        }
    }
    check_every(0, threads);
    for (std::size_t const t : left)
        check_every(t, threads);
    helpers.clear(); // joins them
    return checked;
}

std::string join_sessions(const std::vector<std::string>& names) {
    std::string out;
    for (auto const& name : names) {
        out += name;
        out += '/';
    }
    return out;
}

} // namespace quietpad::log
