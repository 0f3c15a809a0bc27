#pragma once

#include "platform/result.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quietpad::report {

using Day = std::chrono::sys_days;

/// The longest range a report covers, in days.
inline constexpr int kMaxRangeDays = 366;

/// The days a report covers, both ends included, and the words it was asked with.
struct DayRange {
    std::string name; ///< "standup", "today", "week", "last-week" or "FROM..TO" as given
    Day from;
    Day to;

    int days() const { return static_cast<int>((to - from).count()) + 1; }
};

/// "YYYY-MM-DD".
std::string day_text(Day day);

/// The day of a "YYYY-MM-DD" text naming a real calendar day; none otherwise.
std::optional<Day> parse_day(std::string_view text);

/// The local date today.
Day local_today();

/// The last working day before `today`: Friday on a Saturday, a Sunday or a Monday, else the day
/// before.
Day last_working_day(Day today);

/// The range a report is asked for, counted from `today`:
/// - "standup": the last working day before today, through today;
/// - "today": today;
/// - "week": this week from its Monday through today;
/// - "last-week": the week before this one, Monday through Sunday;
/// - "FROM..TO": the two days given, "YYYY-MM-DD" each.
/// Fails with "Not a date: …", "The range ends before it starts: …", "Reports cover at most 366
/// days" or, for any other text, a line naming the forms.
[[nodiscard]] Result<DayRange> parse_range(std::string_view text, Day today);

} // namespace quietpad::report
