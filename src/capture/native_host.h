#pragma once

#include "platform/json.h"
#include "platform/result.h"

#include <functional>
#include <optional>
#include <string>

namespace quietpad::capture {

/// What one browser message asks for: "note" and "screenshot" when they are texts.
struct BrowserMessage {
    std::optional<std::string> note;
    std::optional<std::string> screenshot;
};

/// The two members the host reads; members that are missing or not texts, and every member of a
/// value that is not an object, count as absent.
BrowserMessage browser_message_from_json(const Json& message);

/// The compact reply: {"ok":true}, or {"error":<text>,"ok":false}.
std::string native_host_reply(const Result<void>& outcome);

/// Handles one message and tells how it went.
using BrowserCapture = std::function<Result<void>(const BrowserMessage&)>;

/// The host loop over two descriptors: reads a frame, parses it as JSON, runs `capture`, writes
/// the reply frame, and repeats; one message at a time. Succeeds when the input ends between
/// messages. Fails, ending the loop, on a broken or oversized frame (see `read_frame`), on a body
/// that is not JSON (the reader's text), or when the reply cannot be written (the system's text).
/// A failed capture does not end the loop: its text goes back in the reply.
[[nodiscard]] Result<void> serve_native_host(int in, int out, const BrowserCapture& capture);

} // namespace quietpad::capture
