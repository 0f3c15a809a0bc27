#pragma once

#include <chrono>
#include <cstddef>
#include <optional>

namespace quietpad::ai {

/// Total time limit of one text request to the model server.
inline constexpr std::chrono::milliseconds kTextRequestTimeout{45'000};

/// Total time limit of one screenshot request to the vision server.
inline constexpr std::chrono::milliseconds kVisionRequestTimeout{60'000};

/// The largest reply body read from a model server. A chat reply is a few kilobytes; a longer
/// body is abandoned as a decode failure instead of filling the memory until the time limit.
inline constexpr std::size_t kMaxReplyBytes = 32u * 1024u * 1024u;

/// How one model request is made. The defaults are the limits the application runs with (long
/// enough for a local model on a laptop to answer); tests shorten them.
struct CallOptions {
    /// Total time limit of the request (connect, send, wait for and read the reply). None: the
    /// operation's own limit (`kTextRequestTimeout` for text, `kVisionRequestTimeout` for
    /// screenshots).
    std::optional<std::chrono::milliseconds> timeout;
    /// The largest reply body accepted; a longer one fails like an undecodable body.
    std::size_t max_reply_bytes = kMaxReplyBytes;
};

} // namespace quietpad::ai
