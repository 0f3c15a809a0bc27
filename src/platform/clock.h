#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace quietpad::platform {

using TimePoint = std::chrono::system_clock::time_point;

/// RFC 3339 in local time with a numeric offset ("+02:00", never "Z") and the shortest exact
/// fraction of a second: none, 3, 6 or 9 digits.
std::string rfc3339_local(TimePoint when);

/// As `rfc3339_local`, in UTC with the offset written "+00:00".
std::string rfc3339_utc(TimePoint when);

/// The local date of `when` as "%Y-%m-%d".
std::string local_date(TimePoint when);

/// True when the text is exactly "YYYY-MM-DD" and names a real calendar day.
bool is_valid_date(std::string_view text);

/// Milliseconds since the Unix epoch.
std::int64_t unix_millis(TimePoint when);

} // namespace quietpad::platform
