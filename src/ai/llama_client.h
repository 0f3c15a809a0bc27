#pragma once

#include "ai/call_options.h"
#include "ai/config.h"
#include "platform/result.h"

#include <string>
#include <string_view>
#include <vector>

namespace quietpad::ai {

/// Sends one system and one user message to the text model server of `config` ("endpoint" and
/// "model" only) and returns the first choice's content, unchanged, or an error text:
///
/// - the HTTP client cannot be created: its own error text;
/// - the address does not parse, is not http or https, the connection fails or no response
///   arrives within the limit: "could not reach local model server: " and the client's text;
/// - a status outside 200 to 299: "local model server returned " and the status with its
///   standard reason phrase ("503 Service Unavailable"); the body is not read;
/// - a body that is not a chat-completion reply, or that cannot be read in full within the
///   limit: "error decoding response body: " and what went wrong;
/// - no choices: "local model server returned no choices".
///
/// Blocking: one POST on a fresh client, no retry, at most `options.timeout` (45 seconds by
/// default) in all. It does not look at whether the endpoint is blank; callers do.
[[nodiscard]] Result<std::string> call_llama_cpp(const AiConfig& config, std::string_view system,
                                                 std::string_view user, bool json_mode,
                                                 const CallOptions& options = {});

/// The request address: the endpoint with every trailing "/" removed, then
/// "/v1/chat/completions". Nothing else changes (no trimming; a path already there stays).
std::string chat_completions_url(std::string_view endpoint);

/// The compact request body of a text call, members of every object in name order:
/// {"messages":[{"content":system,"role":"system"},{"content":user,"role":"user"}],
///  "model":model,"response_format":{"type":"json_object"} (JSON mode only),"temperature":0.2}.
std::string chat_request_body(std::string_view model, std::string_view system,
                              std::string_view user, bool json_mode);

/// "503 Service Unavailable": the status and its standard (IANA) reason phrase; the number alone
/// for a status without one.
std::string http_status_text(long status);

/// Decodes a chat-completion reply ({"choices":[{"message":{"content":"…"}}]}, other members
/// ignored) into the contents of its choices, in order. Every choice must have a message with a
/// string content. The error reads "error decoding response body: " and what is wrong.
[[nodiscard]] Result<std::vector<std::string>> decode_chat_reply(std::string_view body);

namespace detail {

/// How a POST ended when it did not deliver a 2xx body.
enum class PostFailure {
    client,    ///< the HTTP client could not be created
    transport, ///< bad address, no connection, or no response within the limit
    status,    ///< a response arrived with a status outside 200 to 299
    body,      ///< a 2xx response whose body could not be read in full
};

struct PostError {
    PostFailure kind;
    std::string text; ///< the client's text; for `status` the status text
};

/// One POST of a JSON body to an http or https address on a fresh client: the body of a 2xx
/// response, or how it failed. Shared by the text client and the screenshot description.
std::expected<std::string, PostError> post_json(const std::string& url, const std::string& body,
                                                std::chrono::milliseconds timeout,
                                                std::size_t max_reply_bytes);

} // namespace detail

} // namespace quietpad::ai
