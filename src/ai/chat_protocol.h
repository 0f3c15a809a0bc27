#pragma once

#include "platform/result.h"

#include <string>
#include <string_view>
#include <vector>

namespace quietpad::ai {

/// What the model is asked to reply with.
enum class ReplyFormat {
    Text,       ///< free text
    JsonObject, ///< one JSON object, enforced by the server's grammar ("response_format")
    /// One JSON object of the draft's shape, asked as a "json_schema" (for servers such as LM
    /// Studio that refuse "json_object").
    DraftSchema,
};

/// The start of every error about a reply body that could not be read or decoded.
inline constexpr std::string_view kDecodePrefix = "error decoding response body: ";

/// The request address: the endpoint with every trailing "/" removed, then
/// "/v1/chat/completions". Nothing else changes (no trimming; a path already there stays).
std::string chat_completions_url(std::string_view endpoint);

/// The compact request body of a text call, members of every object in name order:
/// {"messages":[{"content":system,"role":"system"},{"content":user,"role":"user"}],
///  "model":model,"response_format":{"type":"json_object"} (JsonObject only),"temperature":0.2}.
std::string chat_request_body(std::string_view model, std::string_view system,
                              std::string_view user, ReplyFormat format);

/// Decodes a chat-completion reply ({"choices":[{"message":{"content":"…"}}]}, other members
/// ignored) into the contents of its choices, in order. Every choice must have a message with a
/// string content. The error reads "error decoding response body: " and what is wrong.
[[nodiscard]] Result<std::vector<std::string>> decode_chat_reply(std::string_view body);

/// "error decoding response body: " and the detail.
std::string decode_failure(std::string_view detail);

} // namespace quietpad::ai
