/*
 * Turns time points into RFC 3339 text, plain dates and milliseconds, and checks date text. Both
 * RFC 3339 functions share one formatter, which fills a broken-down time either from the system's
 * time zone or by calendar arithmetic and then prints it the same way. Nothing is kept between
 * calls.
 */
#include "platform/clock.h"

#include <cstdio>
#include <ctime>

namespace quietpad::platform {
namespace {

using namespace std::chrono;

std::string format(TimePoint when, bool local) {
    // Rounds down rather than toward zero, so the fraction is never negative: 0.25 s before the
    // epoch becomes second -1 plus 750,000,000 ns, printed as ".750".
    auto const secs = floor<seconds>(when);
    auto const nanos = duration_cast<nanoseconds>(when - secs).count();
    std::time_t const t = system_clock::to_time_t(secs);
    std::tm tm{};
    if (local) {
        ::localtime_r(&t, &tm);
    } else {
        // Worked out from the calendar rather than by gmtime_r, which loads the time-zone data
        // on its first call although UTC never needs it.
        auto const day = floor<days>(secs);
        year_month_day const date{day};
        hh_mm_ss const time{secs - day};
        // Stored in the form localtime_r uses, years from 1900 and months from 0, because the
        // shared print below adds both back.
        tm.tm_year = static_cast<int>(date.year()) - 1900;
        tm.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
        tm.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
        tm.tm_hour = static_cast<int>(time.hours().count());
        tm.tm_min = static_cast<int>(time.minutes().count());
        tm.tm_sec = static_cast<int>(time.seconds().count());
    }

    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900,
                          tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    std::string out(buf, static_cast<std::size_t>(n));

    // Picks the shortest width that loses nothing: 120,000,000 ns gives ".120", 120,500,000 ns
    // gives ".120500".
    if (nanos != 0) {
        if (nanos % 1'000'000 == 0)
            n = std::snprintf(buf, sizeof buf, ".%03lld",
                              static_cast<long long>(nanos / 1'000'000));
        else if (nanos % 1'000 == 0)
            n = std::snprintf(buf, sizeof buf, ".%06lld", static_cast<long long>(nanos / 1'000));
        else
            n = std::snprintf(buf, sizeof buf, ".%09lld", static_cast<long long>(nanos));
        out.append(buf, static_cast<std::size_t>(n));
    }

    // The sign is split off before dividing so that hours and minutes both come out positive:
    // -12600 s is 210 minutes, "-03:30".
    long const offset = local ? tm.tm_gmtoff : 0;
    long const minutes = (offset < 0 ? -offset : offset) / 60;
    n = std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60,
                      minutes % 60);
    out.append(buf, static_cast<std::size_t>(n));
    return out;
}

} // namespace

std::string rfc3339_local(TimePoint when) {
    return format(when, true);
}

std::string rfc3339_utc(TimePoint when) {
    return format(when, false);
}

std::string local_date(TimePoint when) {
    std::time_t const t = system_clock::to_time_t(when);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char buf[32];
    int const n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                                tm.tm_mday);
    return std::string(buf, static_cast<std::size_t>(n));
}

bool is_valid_date(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    // Accepts digits only, so signs and spaces fail. The length check above keeps the indexes in
    // range.
    auto number = [&](std::size_t from, std::size_t len, int& out) {
        out = 0;
        for (std::size_t i = from; i < from + len; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    int y = 0, m = 0, d = 0;
    if (!number(0, 4, y) || !number(5, 2, m) || !number(8, 2, d))
        return false;
    // The calendar check knows month lengths and leap years: 2024-02-29 passes, 2023-02-29 does
    // not.
    return year_month_day{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}}
        .ok();
}

// The cast drops the part below a millisecond toward zero, so 1.5 ms before the epoch gives -1.
std::int64_t unix_millis(TimePoint when) {
    return duration_cast<milliseconds>(when.time_since_epoch()).count();
}

} // namespace quietpad::platform
