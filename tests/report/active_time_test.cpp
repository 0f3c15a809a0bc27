// Active time from capture times: stretches of captures less than the gap apart, from their
// first to their last capture plus the lead-in, split at midnight.
#include "report/active_time.h"

#include <gtest/gtest.h>

namespace quietpad::report {
namespace {

using namespace std::chrono;

CaptureTime at(std::string_view timestamp) {
    auto const parsed = parse_timestamp(timestamp);
    EXPECT_TRUE(parsed) << timestamp;
    return parsed.value_or(CaptureTime{});
}

TEST(ReportTime, TimestampsAreReadAsWrittenAndMalformedOnesRefused) {
    auto const local = at("2026-12-14T09:05:30+01:00");
    EXPECT_EQ(local.at, sys_days(2026y / 12 / 14) + 8h + 5min + 30s);
    EXPECT_EQ(local.offset, 1h);
    EXPECT_EQ(at("2026-12-14T09:05:30.123456-05:30").at,
              sys_days(2026y / 12 / 14) + 14h + 35min + 30s);
    EXPECT_EQ(at("2026-12-14T09:05:30Z").offset, 0s);
    for (std::string_view bad :
         {"", "yesterday", "2026-12-14", "2026-12-14 09:05:30+01:00", "2026-02-30T09:05:30+01:00",
          "2026-12-14T25:05:30+01:00", "2026-12-14T09:05:30", "2026-12-14T09:05:30+0100",
          "2026-12-14T09:05:30.+01:00", "2026-12-14T09:05:30+01:00 "})
        EXPECT_FALSE(parse_timestamp(bad)) << bad;
}

struct Stretches {
    std::string_view what;
    std::vector<std::string_view> captures;
    std::vector<std::pair<std::string_view, minutes>> per_day;
};

TEST(ReportTime, StretchesCountFromLeadInToLastCapture) {
    Stretches const cases[] = {
        {"one capture", {"2026-12-11T10:00:00+01:00"}, {{"2026-12-11", 15min}}},
        {"two within the gap",
         {"2026-12-11T10:00:00+01:00", "2026-12-11T10:29:00+01:00"},
         {{"2026-12-11", 44min}}},
        {"two exactly the gap apart are two stretches",
         {"2026-12-11T10:00:00+01:00", "2026-12-11T10:30:00+01:00"},
         {{"2026-12-11", 30min}}},
        {"two beyond the gap",
         {"2026-12-11T10:00:00+01:00", "2026-12-11T12:00:00+01:00"},
         {{"2026-12-11", 30min}}},
        {"a chain within the gap, then one alone, in any order",
         {"2026-12-11T09:40:00+01:00", "2026-12-11T14:00:00+01:00", "2026-12-11T09:00:00+01:00",
          "2026-12-11T09:20:00+01:00"},
         {{"2026-12-11", 70min}}},
        {"across midnight",
         {"2026-12-11T23:50:00+01:00", "2026-12-12T00:10:00+01:00"},
         {{"2026-12-11", 25min}, {"2026-12-12", 10min}}},
        {"the lead-in reaches back over midnight",
         {"2026-12-12T00:05:00+01:00"},
         {{"2026-12-11", 10min}, {"2026-12-12", 5min}}},
        {"days are local to the capture's offset",
         {"2026-12-11T23:30:00-08:00"},
         {{"2026-12-11", 15min}}},
        {"the same moment twice",
         {"2026-12-11T10:00:00Z", "2026-12-11T10:00:00Z"},
         {{"2026-12-11", 15min}}},
    };
    TimeRule const rule{30min, 15min};
    for (auto const& c : cases) {
        std::vector<CaptureTime> captures;
        for (auto text : c.captures)
            captures.push_back(at(text));
        std::map<Day, seconds> want;
        for (auto const& [day, spent] : c.per_day)
            want[*parse_day(day)] = spent;
        EXPECT_EQ(active_time(captures, rule), want) << c.what;
    }
    EXPECT_TRUE(active_time({}, rule).empty());
}

TEST(ReportTime, TheRuleSetsGapAndLeadIn) {
    std::vector<CaptureTime> const captures = {at("2026-12-11T10:00:00Z"),
                                               at("2026-12-11T10:50:00Z")};
    Day const day = *parse_day("2026-12-11");
    EXPECT_EQ(active_time(captures, {60min, 0min}).at(day), 50min);
    EXPECT_EQ(active_time(captures, {10min, 5min}).at(day), 10min);
    EXPECT_EQ(method_sentence({30min, 1min}),
              "Active time counts each stretch of captures less than 30 minutes apart from its "
              "first capture to its last, plus 1 minute before the first.");
}

} // namespace
} // namespace quietpad::report
