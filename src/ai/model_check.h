#pragma once

#include "ai/call_options.h"
#include "ai/config.h"

#include <chrono>
#include <string>
#include <string_view>

namespace quietpad::ai {

/// How one real drafting request went, in the plain words the settings show.
enum class Verdict {
    works,           ///< a reply that reads as a draft
    not_json,        ///< an answer, but not one that reads as a draft
    model_not_found, ///< the server does not know the model (404)
    unreachable,     ///< no server at the address, or no usable address
    timed_out,       ///< no answer within the time limit
    failed,          ///< any other error status or broken reply
};

/// "works", "not-json", "model-not-found", "unreachable", "timed-out", "failed".
std::string_view verdict_name(Verdict verdict);

/// The result of `check_model`.
struct ModelCheck {
    Verdict verdict;
    std::string message;               ///< one plain sentence for the user
    std::string detail;                ///< the model client's error or the reply; may be empty
    std::chrono::milliseconds took{0}; ///< the whole check, model lookup included
    std::string model;                 ///< the model the request named
    bool model_from_list = false;      ///< no model was set; the server's first was taken
};

/// Sends one drafting request with `config` (saved or not), on the same road as a capture (the
/// listed model when none is named, the JSON-schema retry), and tells how it went.
ModelCheck check_model(const AiConfig& config, const CallOptions& options = {});

} // namespace quietpad::ai
