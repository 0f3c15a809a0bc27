#pragma once

#include "ai/call_options.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::ai {

/// The postmortem system message (one line).
extern const std::string_view kPostmortemSystemPrompt;

/// The entry texts joined by "\n\n".
std::string join_entries(const std::vector<std::string>& entries);

/// Compiles the entry texts into a markdown postmortem; never fails. `tags` holds each entry's
/// tag, in the same order (missing ones count as untagged). A blank endpoint gives the plain
/// digest (`session_digest`) without a request; a failed call the digest with the reason;
/// otherwise the model's reply exactly as received. Blocking (up to 45 seconds by default).
std::string compile_document(const std::vector<std::string>& entries,
                             const std::vector<std::string>& tags, const CallOptions& options = {});

/// The same without tags.
std::string compile_document(const std::vector<std::string>& entries,
                             const CallOptions& options = {});

} // namespace quietpad::ai
