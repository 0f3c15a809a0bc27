/*
 * Checks how time points turn into UTC text, local text and local dates, and which strings pass as
 * dates. Most cases give a day and an offset from its midnight, which one helper joins into the
 * time point handed to the formatter. The local test changes TZ for the whole process, so it calls
 * tzset after each change and puts the old setting back at its end.
 */
#include "platform/clock.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <regex>

namespace quietpad::platform {

using namespace std::chrono;

namespace {
// The offset may be negative or reach 24 hours; it then lands in a neighbouring day. The sum is
// cut to the tick of system_clock.
TimePoint at(sys_days day, nanoseconds since_midnight) {
    return TimePoint(
        duration_cast<system_clock::duration>(day.time_since_epoch() + since_midnight));
}
} // namespace

TEST(Clock, UtcShortestExactFraction) {
    auto const day = sys_days{2026y / 3 / 4};
    struct Case {
        nanoseconds offset;
        const char* want;
    };
    // The fraction has 0, 3, 6 or 9 digits, the fewest that lose nothing: 1500 microseconds do not
    // fit three digits, so six are printed. The 7 ns case needs a clock that ticks in nanoseconds.
    const Case kCases[] = {
        {hours(13) + minutes(5) + seconds(9), "2026-03-04T13:05:09+00:00"},
        {seconds(1) + milliseconds(120), "2026-03-04T00:00:01.120+00:00"},
        {seconds(1) + microseconds(1500), "2026-03-04T00:00:01.001500+00:00"},
        {seconds(1) + nanoseconds(7), "2026-03-04T00:00:01.000000007+00:00"},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(rfc3339_utc(at(day, c.offset)), c.want);
    }
}

TEST(Clock, UtcAcrossCalendarBoundaries) {
    struct Case {
        sys_days day;
        nanoseconds offset;
        const char* want;
    };
    // 2100 is no leap year, so 28 February is followed by 1 March. Half a second before the epoch
    // must round down to 23:59:59, not toward zero.
    const Case kCases[] = {
        {sys_days{2024y / 2 / 29}, hours(23) + minutes(59) + seconds(59),
         "2024-02-29T23:59:59+00:00"},
        {sys_days{2026y / 12 / 31}, hours(24), "2027-01-01T00:00:00+00:00"},
        {sys_days{2100y / 2 / 28}, hours(24), "2100-03-01T00:00:00+00:00"},
        {sys_days{1970y / 1 / 1}, -milliseconds(500), "1969-12-31T23:59:59.500+00:00"},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(rfc3339_utc(at(c.day, c.offset)), c.want);
    }
}

TEST(Clock, LocalTimeCarriesNumericOffset) {
    std::string const saved = std::getenv("TZ") ? std::getenv("TZ") : "";
    struct Case {
        const char* tz;
        const char* want;
    };
    // POSIX TZ strings count hours west of UTC as positive, so the sign flips in the output: EST5
    // gives -05:00.
    const Case kCases[] = {
        {"UTC0", "2026-01-15T10:00:00+00:00"},
        {"EST5", "2026-01-15T05:00:00-05:00"},
        {"IST-5:30", "2026-01-15T15:30:00+05:30"},
    };
    auto const when = at(sys_days{2026y / 1 / 15}, hours(10));
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.tz);
        ::setenv("TZ", c.tz, 1);
        ::tzset();
        EXPECT_EQ(rfc3339_local(when), c.want);
    }
    ::setenv("TZ", "IST-5:30", 1);
    ::tzset();
    // 20:00 UTC plus 5:30 is 01:30 on the next day, so the date must come from local time.
    EXPECT_EQ(local_date(at(sys_days{2026y / 1 / 15}, hours(20))), "2026-01-16");
    if (saved.empty())
        ::unsetenv("TZ");
    else
        ::setenv("TZ", saved.c_str(), 1);
    ::tzset();
}

TEST(Clock, StrictDates) {
    struct Case {
        const char* text;
        bool valid;
    };
    // Both shape and calendar count: "+026-01-01" has the right length, but a sign is not a digit.
    const Case kCases[] = {
        {"2026-02-28", true},  {"2024-02-29", true},   {"2026-02-29", false}, {"2026-02-30", false},
        {"2026-13-01", false}, {"2026-00-10", false},  {"2026-1-01", false},  {"2026-01-1", false},
        {"2026/01/01", false}, {"2026-01-01x", false}, {"+026-01-01", false}, {"today", false},
        {"", false},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(is_valid_date(c.text), c.valid);
    }
}

} // namespace quietpad::platform
