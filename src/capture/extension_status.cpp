/*
 * Keeps the time of the extension's last message in a small file and derives a connection status
 * from it. Writer and reader share only that file, through seen_file, so the status does not
 * depend on state in memory. A time that cannot be read counts as no time at all.
 */
#include "capture/extension_status.h"

#include "platform/files.h"
#include "platform/text.h"
#include "storage/config.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <string>

namespace quietpad::capture {

namespace {

Result<std::filesystem::path> seen_file() {
    auto const folder = TRY(storage::app_data_root());
    return folder / kExtensionSeenFile;
}

} // namespace

Result<void> record_extension_message(platform::TimePoint when) {
    auto const path = TRY(seen_file());
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec)
        return fail(ec.message());
    // The newline added here is trimmed off again before the reader parses the digits.
    return platform::write_file_atomic(path, std::to_string(platform::unix_millis(when)) + "\n");
}

std::optional<platform::TimePoint> last_extension_message() {
    auto const path = seen_file();
    if (!path)
        return std::nullopt;
    auto const text = platform::read_file(*path);
    if (!text)
        return std::nullopt;
    std::string_view const digits = platform::trim(*text);
    std::int64_t millis = 0;
    auto const [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), millis);
    // from_chars takes a leading minus; a time before 1970 is as garbled as any other, and so is
    // one the clock's own unit cannot hold.
    constexpr auto kLatest =
        std::chrono::duration_cast<std::chrono::milliseconds>(platform::TimePoint::duration::max());
    // from_chars stops at the first character it cannot use, so the end check is what rejects text
    // such as "12x".
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || millis < 0 ||
        millis > kLatest.count())
        return std::nullopt;
    return platform::TimePoint(std::chrono::milliseconds(millis));
}

std::string_view extension_status_at(std::optional<platform::TimePoint> last,
                                     platform::TimePoint now) {
    // The first bound is needed because a future time makes the age negative, which would pass the
    // second. A message exactly 10 minutes old is connected, one 30 seconds ahead too, one 61
    // seconds ahead not.
    if (last && *last <= now + kExtensionClockSkew && now - *last <= kExtensionConnectedFor)
        return "connected";
    return "disconnected";
}

std::string_view extension_status(platform::TimePoint now) {
    return extension_status_at(last_extension_message(), now);
}

} // namespace quietpad::capture
