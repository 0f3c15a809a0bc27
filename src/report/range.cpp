/*
 * Turns the words and FROM..TO dates a user types into a range of calendar days, both ends
 * included. Named ranges are worked out from the `today` passed in, so `parse_range` reads no
 * clock itself; `local_today` is what supplies the machine's local date.
 */
#include "report/range.h"

#include "platform/clock.h"

#include <cstdio>

namespace quietpad::report {

namespace {

using namespace std::chrono;

constexpr std::string_view kForms =
    "standup, today, week, last-week or FROM..TO (dates as YYYY-MM-DD)";

Day monday_of(Day day) {
    // Weekday subtraction wraps to 0 through 6, so a Sunday goes back six days, to the Monday its
    // week began on.
    return day - (weekday(day) - Monday);
}

} // namespace

std::string day_text(Day day) {
    year_month_day const ymd(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

std::optional<Day> parse_day(std::string_view text) {
    if (!platform::is_valid_date(text))
        return std::nullopt;
    auto number = [&](std::size_t at, std::size_t length) {
        int n = 0;
        for (std::size_t i = at; i < at + length; ++i)
            n = n * 10 + (text[i] - '0');
        return n;
    };
    year_month_day const ymd{year(number(0, 4)), month(static_cast<unsigned>(number(5, 2))),
                             std::chrono::day(static_cast<unsigned>(number(8, 2)))};
    if (!ymd.ok())
        return std::nullopt;
    return sys_days(ymd);
}

Day local_today() {
    auto const text = platform::local_date(system_clock::now());
    // Falls back to the UTC day if the local date's text does not parse.
    return parse_day(text).value_or(floor<days>(system_clock::now()));
}

Day last_working_day(Day today) {
    weekday const wd(today);
    // Monday and Sunday both go back to Friday; Saturday gets there by the plain one-day step
    // below.
    if (wd == Monday)
        return today - days(3);
    if (wd == Sunday)
        return today - days(2);
    return today - days(1);
}

Result<DayRange> parse_range(std::string_view text, Day today) {
    DayRange range{std::string(text), today, today};
    if (text == "today")
        return range;
    if (text == "standup") {
        range.from = last_working_day(today);
        return range;
    }
    if (text == "week") {
        range.from = monday_of(today);
        return range;
    }
    if (text == "last-week") {
        // On a Wednesday this week's Monday is two days back, so the range runs from nine days
        // back to three.
        range.to = monday_of(today) - days(1);
        range.from = range.to - days(6);
        return range;
    }
    auto const dots = text.find("..");
    if (dots == std::string_view::npos)
        return fail("Unknown range \"" + std::string(text) + "\": use " + std::string(kForms));
    auto const first = text.substr(0, dots);
    auto const last = text.substr(dots + 2);
    // Both parts are checked first, which is what allows the unchecked dereferences below.
    for (auto part : {first, last})
        if (!parse_day(part))
            return fail("Not a date: \"" + std::string(part) + "\" (dates are YYYY-MM-DD)");
    range.from = *parse_day(first);
    range.to = *parse_day(last);
    if (range.to < range.from)
        return fail("The range ends before it starts: " + std::string(text));
    if (range.days() > kMaxRangeDays)
        return fail("Reports cover at most 366 days");
    return range;
}

} // namespace quietpad::report
