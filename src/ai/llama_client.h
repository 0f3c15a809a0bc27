#pragma once

#include "ai/call_options.h"
#include "ai/chat_protocol.h"
#include "ai/config.h"
#include "platform/result.h"

#include <string>
#include <string_view>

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
/// - no choices: "local model server returned no choices";
/// - `options.cancel` set while the request ran: "the request was cancelled".
///
/// Blocking: one POST on a fresh client, no retry, at most `options.timeout` (45 seconds by
/// default) in all. It does not look at whether the endpoint is blank; callers do.
[[nodiscard]] Result<std::string> call_llama_cpp(const AiConfig& config, std::string_view system,
                                                 std::string_view user, ReplyFormat format,
                                                 const CallOptions& options = {});

} // namespace quietpad::ai
