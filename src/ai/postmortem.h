#pragma once

#include "ai/call_options.h"
#include "platform/result.h"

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
/// `digest_heading` heads the plain digest ("Session digest", "Day digest", "Week digest").
std::string compile_document(const std::vector<std::string>& entries,
                             const std::vector<std::string>& tags, const CallOptions& options = {},
                             std::string_view digest_heading = "Session digest");

/// The heading of the plain digest of a compile range ("session", "day" or "week"); an error
/// text for any other word.
[[nodiscard]] Result<std::string> digest_heading(std::string_view range);

/// The same without tags.
std::string compile_document(const std::vector<std::string>& entries,
                             const CallOptions& options = {});

} // namespace quietpad::ai
