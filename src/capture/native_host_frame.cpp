/*
 * Moves length-prefixed messages over raw file descriptors. Both directions go through helpers
 * that loop until the full count is transferred, because one read or write on a pipe may handle
 * fewer bytes than asked.
 */
#include "capture/native_host_frame.h"

#include "platform/files.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace quietpad::capture {

namespace {

/// Bytes read before the end of input or an error; the error's text when there was one.
struct ReadOutcome {
    std::size_t got = 0;
    std::optional<std::string> error;
};

// A short count without an error means the input ended.
ReadOutcome read_full(int fd, char* data, std::size_t size) {
    ReadOutcome outcome;
    while (outcome.got < size) {
        ssize_t const n = ::read(fd, data + outcome.got, size - outcome.got);
        if (n < 0) {
            // A signal interrupted the call before any byte moved, so it is simply repeated.
            if (errno == EINTR)
                continue;
            outcome.error = platform::errno_text(errno);
            return outcome;
        }
        if (n == 0)
            return outcome;
        outcome.got += static_cast<std::size_t>(n);
    }
    return outcome;
}

Result<void> write_full(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t const n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(platform::errno_text(errno));
        }
        // Drops what was accepted; the next round sends the rest.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

} // namespace

Result<std::optional<std::string>> read_frame(int fd, std::size_t max_bytes) {
    char prefix[4];
    // A partial prefix, say 3 bytes, is treated like a clean end of input.
    if (read_full(fd, prefix, sizeof prefix).got != sizeof prefix)
        return std::optional<std::string>();
    std::uint32_t length = 0;
    std::memcpy(&length, prefix, sizeof length);
    // Checked before the body is allocated. The refused body stays unread, so the descriptor no
    // longer stands at the start of a frame.
    if (length > max_bytes)
        return fail("Message of " + std::to_string(length) + " bytes exceeds the limit of " +
                    std::to_string(max_bytes) + " bytes");

    // A length of 0 gives an empty body, which differs from the empty optional for ended input.
    std::string body(length, '\0');
    auto const outcome = read_full(fd, body.data(), body.size());
    if (outcome.error)
        return fail(*outcome.error);
    if (outcome.got != body.size())
        return fail("Input ended inside a message body");
    return std::optional<std::string>(std::move(body));
}

Result<void> write_frame(int fd, std::string_view body) {
    // Without this check the cast would wrap: a body of 4294967301 bytes would be announced as 5.
    if (body.size() > std::numeric_limits<std::uint32_t>::max())
        return fail("Reply too long for one message");
    auto const length = static_cast<std::uint32_t>(body.size());
    std::string frame(sizeof length, '\0');
    std::memcpy(frame.data(), &length, sizeof length);
    frame.append(body);
    // Length and body go out in one write, so a reader never sees a length without its body
    // because of how the frame was split.
    return write_full(fd, frame);
}

} // namespace quietpad::capture
