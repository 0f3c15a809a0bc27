/*
 * Turns timestamps into instants with their UTC offsets, and sums a set of captures into active
 * seconds per local day. Captures are sorted and compared by instant, so those written in
 * different offsets still fall in true order; an offset comes in only when a finished stretch is
 * laid on wall-clock days.
 */
#include "report/active_time.h"

#include <algorithm>
#include <string>

namespace quietpad::report {

namespace {

using namespace std::chrono;

// Reads exactly `length` digits and refuses signs and spaces. After a failure `out` may hold a
// partial number.
bool digits(std::string_view text, std::size_t at, std::size_t length, int& out) {
    if (at + length > text.size())
        return false;
    out = 0;
    for (std::size_t i = at; i < at + length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

/// Adds the stretch [start, end] (wall-clock times) to the days it touches.
void add_stretch(std::map<Day, seconds>& out, sys_seconds start, sys_seconds end) {
    // Each round takes the part up to the next midnight: 23:50 to 00:10 adds 600 seconds to each
    // of two days. An empty stretch adds nothing.
    while (start < end) {
        Day const day = floor<days>(start);
        sys_seconds const midnight = sys_seconds(day + days(1));
        sys_seconds const stop = std::min(end, midnight);
        out[day] += stop - start;
        start = stop;
    }
}

std::string minutes_text(minutes value) {
    auto const n = value.count();
    return std::to_string(n) + (n == 1 ? " minute" : " minutes");
}

} // namespace

std::optional<CaptureTime> parse_timestamp(std::string_view text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (text.size() < 20 || !digits(text, 0, 4, y) || text[4] != '-' || !digits(text, 5, 2, mo) ||
        text[7] != '-' || !digits(text, 8, 2, d) || (text[10] != 'T' && text[10] != 't') ||
        !digits(text, 11, 2, h) || text[13] != ':' || !digits(text, 14, 2, mi) || text[16] != ':' ||
        !digits(text, 17, 2, s))
        return std::nullopt;
    year_month_day const ymd{year(y), month(static_cast<unsigned>(mo)),
                             day(static_cast<unsigned>(d))};
    if (!ymd.ok() || h > 23 || mi > 59 || s > 60)
        return std::nullopt;
    std::size_t at = 19;
    if (at < text.size() && text[at] == '.') {
        ++at;
        std::size_t const first = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        if (at == first)
            return std::nullopt;
    }
    seconds offset{0};
    std::string_view const zone = text.substr(at);
    if (zone == "Z" || zone == "z") {
        // UTC
    } else {
        int oh = 0, om = 0;
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || !digits(zone, 1, 2, oh) ||
            zone[3] != ':' || !digits(zone, 4, 2, om) || oh > 23 || om > 59)
            return std::nullopt;
        offset = hours(oh) + minutes(om);
        if (zone[0] == '-')
            offset = -offset;
    }
    // A leap second, written as 60, is counted as 59 because `sys_seconds` has none. Subtracting
    // the offset gives the instant: 09:05 at +01:00 is 08:05 UTC.
    sys_seconds const wall = sys_days(ymd) + hours(h) + minutes(mi) + seconds(std::min(s, 59));
    return CaptureTime{wall - offset, offset};
}

std::map<Day, seconds> active_time(std::vector<CaptureTime> captures, const TimeRule& rule) {
    std::map<Day, seconds> out;
    if (captures.empty())
        return out;
    std::sort(captures.begin(), captures.end(),
              [](const CaptureTime& a, const CaptureTime& b) { return a.at < b.at; });
    CaptureTime first = captures.front();
    sys_seconds last = first.at;
    // Captures by reference, so each call sees the current `first` and `last`. Both ends use the
    // first capture's offset, even if the last was written in another.
    auto close = [&] { add_stretch(out, first.local() - rule.lead_in, last + first.offset); };
    for (std::size_t i = 1; i < captures.size(); ++i) {
        // The gap is measured from the previous capture, not the first, so a stretch can run for
        // hours. At exactly `rule.gap` a new one starts.
        if (captures[i].at - last < rule.gap) {
            last = captures[i].at;
            continue;
        }
        close();
        first = captures[i];
        last = first.at;
    }
    // The loop closes a stretch when the next begins, so the last one is still open here.
    close();
    return out;
}

std::string method_sentence(const TimeRule& rule) {
    return "Active time counts each stretch of captures less than " + minutes_text(rule.gap) +
           " apart from its first capture to its last, plus " + minutes_text(rule.lead_in) +
           " before the first.";
}

} // namespace quietpad::report
