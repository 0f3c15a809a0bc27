#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quietpad::log {

// An entry's row id in the index is its place in the search order, so that the full-text index,
// which walks its matches by row id, hands them out newest first without sorting: from the high
// bits down, the project, the day, the session's place in the day (by opened_before) and the
// entry's place in the session (by written_before).
inline constexpr int kEntryBits = 16;
inline constexpr int kSessionBits = 10;
inline constexpr int kDayBits = 22;
inline constexpr int kProjectBits = 15;
inline constexpr int kDayShift = kEntryBits + kSessionBits;
inline constexpr int kProjectShift = kDayShift + kDayBits;

inline constexpr std::int64_t kMaxSessionsPerDay = std::int64_t{1} << kSessionBits;
inline constexpr std::int64_t kMaxEntriesPerSession = std::int64_t{1} << kEntryBits;
inline constexpr std::int64_t kMaxProjects = std::int64_t{1} << kProjectBits;

/// A number that grows with the date, below 2^22 for every "YYYY-MM-DD"; none for other text.
inline std::optional<std::int64_t> day_number(std::string_view date) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-')
        return std::nullopt;
    std::int64_t parts[3] = {0, 0, 0};
    std::size_t const starts[3] = {0, 5, 8};
    std::size_t const lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (std::size_t i = 0; i < lengths[p]; ++i) {
            char const c = date[starts[p] + i];
            if (c < '0' || c > '9')
                return std::nullopt;
            parts[p] = parts[p] * 10 + (c - '0');
        }
    }
    if (parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 31)
        return std::nullopt;
    return parts[0] * 372 + (parts[1] - 1) * 31 + (parts[2] - 1);
}

/// The first row id of a project, or of a day of it.
inline std::int64_t project_low(std::int64_t project) {
    return project << kProjectShift;
}
inline std::int64_t project_high(std::int64_t project) {
    return project_low(project) | ((std::int64_t{1} << kProjectShift) - 1);
}
inline std::int64_t day_low(std::int64_t project, std::int64_t day) {
    return project_low(project) | (day << kDayShift);
}
inline std::int64_t day_high(std::int64_t project, std::int64_t day) {
    return day_low(project, day) | ((std::int64_t{1} << kDayShift) - 1);
}
inline std::int64_t entry_row(std::int64_t project, std::int64_t day, std::int64_t session,
                              std::int64_t entry) {
    return day_low(project, day) | (session << kEntryBits) | entry;
}

} // namespace quietpad::log
