#pragma once

#include "ai/call_options.h"
#include "platform/result.h"
#include "platform/json.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quietpad::storage {

/// A screenshot data URL taken apart.
struct ParsedScreenshot {
    std::string bytes;      ///< the decoded image
    std::string extension;  ///< "png", "jpg" or "webp"
    std::string base64;     ///< the payload exactly as received
    std::string media_type; ///< "image/png", "image/jpeg" or "image/webp"
};

/// Reads "data:<media type>[;params];base64,<payload>". Nothing unless the media type is exactly
/// "image/png", "image/jpeg" or "image/webp", the header holds "base64", and the payload is strict
/// standard base64 (see `decode_base64`).
std::optional<ParsedScreenshot> parse_image_data_url(std::string_view text);

/// The note used when a message carries none.
inline constexpr std::string_view kDefaultBrowserNote = "browser capture";

/// What one browser message asks for: "note" and "screenshot" when they are texts.
struct BrowserMessage {
    std::optional<std::string> note;
    std::optional<std::string> screenshot;
};

/// The two members the host reads; members that are missing or not texts, and every member of a
/// value that is not an object, count as absent.
BrowserMessage browser_message_from_json(const Json& message);

/// One browser capture: the project of the current directory (else the first watched folder),
/// its uncommitted diff as context, a drafted entry (the screenshot described and the
/// description appended to the summary when a vision model answers), written with the screenshot
/// into today's session. A screenshot that does not parse is dropped. Fails with "No watched
/// folder configured", or with the text of the project name, session or entry write. Blocking:
/// waits for the model.
[[nodiscard]] Result<void> capture_from_native_host(const BrowserMessage& message,
                                                    const ai::CallOptions& options = {});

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

} // namespace quietpad::storage
