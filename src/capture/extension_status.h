#pragma once

#include "platform/clock.h"
#include "platform/result.h"

#include <chrono>
#include <optional>
#include <string_view>

namespace quietpad::capture {

/// The file in the application-data folder that holds when the native host last received a
/// message: milliseconds since the Unix epoch as decimal text.
inline constexpr std::string_view kExtensionSeenFile = "extension-last-message";

/// How long after its last message the extension still counts as connected.
inline constexpr std::chrono::minutes kExtensionConnectedFor{10};

/// How far past the clock a recorded time may lie and still count: the clock can be set back a
/// little between the host's write and the window's read.
inline constexpr std::chrono::seconds kExtensionClockSkew{60};

/// Records `when` as the time of the extension's last message, replacing the file atomically
/// (the folder is created when missing). Fails with the text of the application-data lookup, the
/// folder creation or the write.
[[nodiscard]] Result<void> record_extension_message(platform::TimePoint when);

/// The recorded time; nothing when the file is missing, unreadable or holds anything but a
/// whole number of milliseconds (surrounding white space allowed).
std::optional<platform::TimePoint> last_extension_message();

/// "connected" when `last` lies within `kExtensionConnectedFor` before `now` (inclusive) and no
/// more than `kExtensionClockSkew` after it; "disconnected" otherwise, and without a time.
std::string_view extension_status_at(std::optional<platform::TimePoint> last,
                                     platform::TimePoint now);

/// The status from the recorded time, as of `now`.
std::string_view extension_status(platform::TimePoint now);

} // namespace quietpad::capture
