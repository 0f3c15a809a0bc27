// The ranges a report is asked for, counted from a given today, and the ranges it refuses.
#include "report/range.h"

#include <gtest/gtest.h>

namespace quietpad::report {
namespace {

// A text that does not parse is recorded as a failure and becomes Day{}, so the test goes on
// instead of reading an empty result.
Day day(std::string_view text) {
    auto const parsed = parse_day(text);
    EXPECT_TRUE(parsed) << text;
    return parsed.value_or(Day{});
}

// Both `from` and `to` belong to the range, so a single day has the same date twice. The views
// point at string literals, which outlive the cases.
struct RangeCase {
    std::string_view range;
    std::string_view today;
    std::string_view from;
    std::string_view to;
};

TEST(ReportRange, NamedRangesCountFromToday) {
    // 2027-01-01 is a Friday whose week began on 2026-12-28, so last-week gives the 21st to the
    // 27th, and standup steps back over the year's end to Thursday. A FROM..TO range takes nothing
    // from `today`, which may even lie years before it.
    RangeCase const cases[] = {
        // The standup: Friday and today on a Monday, the weekend's days too on a weekend.
        {"standup", "2026-12-14", "2026-12-11", "2026-12-14"},
        {"standup", "2026-12-15", "2026-12-14", "2026-12-15"},
        {"standup", "2026-12-13", "2026-12-11", "2026-12-13"},
        {"standup", "2026-12-12", "2026-12-11", "2026-12-12"},
        {"standup", "2027-01-01", "2026-12-31", "2027-01-01"},
        {"today", "2026-12-14", "2026-12-14", "2026-12-14"},
        // This week runs from its Monday; on a Monday it is that day alone.
        {"week", "2026-12-17", "2026-12-14", "2026-12-17"},
        {"week", "2026-12-14", "2026-12-14", "2026-12-14"},
        {"week", "2026-12-20", "2026-12-14", "2026-12-20"},
        {"last-week", "2026-12-14", "2026-12-07", "2026-12-13"},
        {"last-week", "2026-12-20", "2026-12-07", "2026-12-13"},
        {"last-week", "2027-01-01", "2026-12-21", "2026-12-27"},
        {"2026-02-27..2026-03-01", "2026-12-14", "2026-02-27", "2026-03-01"},
        {"2026-12-14..2026-12-14", "2020-01-01", "2026-12-14", "2026-12-14"},
        // A leap year's 366 days are allowed.
        {"2024-01-01..2024-12-31", "2026-12-14", "2024-01-01", "2024-12-31"},
    };
    for (auto const& c : cases) {
        auto const range = parse_range(c.range, day(c.today));
        // Stops the test on a refusal, because the lines below dereference the range.
        ASSERT_TRUE(range) << c.range << " on " << c.today << ": " << range.error();
        EXPECT_EQ(day_text(range->from), c.from) << c.range << " on " << c.today;
        EXPECT_EQ(day_text(range->to), c.to) << c.range << " on " << c.today;
        // The name is the request as it was typed, for FROM..TO ranges too.
        EXPECT_EQ(range->name, c.range);
    }
}

TEST(ReportRange, BadRangesAreRefusedWithTheirReason) {
    struct Bad {
        std::string_view range;
        std::string_view error;
    };
    // The limit counts both end days: 2025-01-01..2026-01-02 is 365 + 2 = 367 days, one too many.
    // A text with ".." is read as two dates even if one is empty, so "..2026-01-02" complains of a
    // date and not of an unknown name. Dates need their leading zeros and must exist in the
    // calendar.
    Bad const cases[] = {
        {"2026-12-14..2026-12-01", "The range ends before it starts: 2026-12-14..2026-12-01"},
        {"2026-02-30..2026-03-01", "Not a date: \"2026-02-30\" (dates are YYYY-MM-DD)"},
        {"2026-12-01..yesterday", "Not a date: \"yesterday\" (dates are YYYY-MM-DD)"},
        {"2026-1-1..2026-01-02", "Not a date: \"2026-1-1\" (dates are YYYY-MM-DD)"},
        {"..2026-01-02", "Not a date: \"\" (dates are YYYY-MM-DD)"},
        {"2025-01-01..2026-01-02", "Reports cover at most 366 days"},
        {"2000-01-01..2026-12-31", "Reports cover at most 366 days"},
        {"yesterday", "Unknown range \"yesterday\": use standup, today, week, last-week or "
                      "FROM..TO (dates as YYYY-MM-DD)"},
        {"", "Unknown range \"\": use standup, today, week, last-week or FROM..TO (dates as "
             "YYYY-MM-DD)"},
    };
    for (auto const& c : cases) {
        auto const range = parse_range(c.range, day("2026-12-14"));
        ASSERT_FALSE(range) << c.range;
        EXPECT_EQ(range.error(), c.error) << c.range;
    }
}

} // namespace
} // namespace quietpad::report
