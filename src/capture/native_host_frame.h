#pragma once

#include "platform/result.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quietpad::capture {

/// The largest message body the host accepts. The browser may announce up to 4 GiB; the
/// extension's messages are a note and one screenshot, so anything past this is refused instead
/// of allocated.
inline constexpr std::size_t kMaxFrameBytes = 64u * 1024u * 1024u;

/// Reads one frame from the descriptor: a 32-bit length in native byte order, then that many
/// bytes. Nothing when the length cannot be read (end of input or a read error: the browser has
/// gone, which ends the host normally). Fails with the system's error text when the body cannot
/// be read, with "Input ended inside a message body" when the input ends before the announced
/// length, and with "Message of N bytes exceeds the limit of <max_bytes> bytes" (reading no
/// further) for a length past `max_bytes`.
[[nodiscard]] Result<std::optional<std::string>> read_frame(int fd,
                                                            std::size_t max_bytes = kMaxFrameBytes);

/// Writes the body with its 32-bit native-order length in front, as one frame. Fails with the
/// system's error text (for example when the reader has gone), or when the body does not fit in
/// 32 bits.
[[nodiscard]] Result<void> write_frame(int fd, std::string_view body);

} // namespace quietpad::capture
