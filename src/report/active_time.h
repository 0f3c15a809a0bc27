#pragma once

#include "report/range.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace quietpad::report {

/// A capture's moment: the instant, and the offset from UTC its timestamp was written in (the
/// local time of the machine that captured it).
struct CaptureTime {
    std::chrono::sys_seconds at;
    std::chrono::seconds offset{0};

    /// The wall-clock time of the capture where it was made.
    std::chrono::sys_seconds local() const { return at + offset; }
};

/// An entry's timestamp, RFC 3339 with seconds, an optional fraction and a numeric offset or
/// "Z" ("2026-12-14T09:05:00+01:00"); none for anything else (a header edited by hand).
std::optional<CaptureTime> parse_timestamp(std::string_view text);

/// How captures become active time.
struct TimeRule {
    std::chrono::minutes gap{30};     ///< captures less than this apart are one stretch
    std::chrono::minutes lead_in{15}; ///< counted before the first capture of a stretch
};

/// The active time of one project's captures per local day: each stretch of captures less than
/// `rule.gap` apart counts from `rule.lead_in` before its first capture to its last, split at
/// midnight (in the offset of the stretch's first capture) between the days it touches.
std::map<Day, std::chrono::seconds> active_time(std::vector<CaptureTime> captures,
                                                const TimeRule& rule);

/// The sentence that explains the figures.
std::string method_sentence(const TimeRule& rule);

} // namespace quietpad::report
