#pragma once

#include "ai/call_options.h"
#include "ai/config.h"
#include "platform/result.h"

#include <string>
#include <string_view>

namespace quietpad::ai {

/// The settings a request is really made with: with no model named, the first model the server
/// lists (when it lists one within `kModelListTimeout`); otherwise `config` unchanged.
AiConfig with_listed_model(const AiConfig& config);

/// Sends one drafting request (the drafting prompt, `user`, JSON mode) with `config` and answers
/// the reply text or the model client's error. A server that refuses the JSON mode with 400 is
/// asked once more with a JSON schema of the draft's shape, the form LM Studio takes; a server
/// that refuses that too gives its error.
[[nodiscard]] Result<std::string> request_draft(const AiConfig& config, std::string_view user,
                                                const CallOptions& options = {});

} // namespace quietpad::ai
