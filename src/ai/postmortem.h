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

/// The document given when no endpoint is configured; counts the texts received.
std::string mock_document(std::size_t entry_count);

/// The document given when the model call fails: the error and then every entry.
std::string fallback_document(std::string_view error, std::string_view joined);

/// Compiles the entry texts into a markdown postmortem; never fails. A blank endpoint
/// gives the mock document without a request; a failed call the fallback document; otherwise the
/// model's reply exactly as received. Blocking (up to 45 seconds by default).
std::string compile_document(const std::vector<std::string>& entries,
                             const CallOptions& options = {});

} // namespace quietpad::ai
