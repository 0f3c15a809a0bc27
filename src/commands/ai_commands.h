#pragma once

#include "ai/call_options.h"
#include "ai/config.h"
#include "platform/result.h"

#include <string>
#include <vector>

namespace quietpad::commands {

/// "set_ai_config": replaces the settings file's "ai" member by exactly these four values as
/// received (no trimming, no check of the addresses) and keeps every other member. The change is
/// a read-modify-write under the settings lock, so concurrent writers lose nothing. Fails only
/// with the settings write's error text.
[[nodiscard]] Result<void> set_ai_config(const ai::AiConfig& config);

/// "ai_compile": the entry texts (with their tags, in the same order, when the page sends them)
/// compiled into a markdown postmortem. Never fails: the model's document, or the plain digest
/// when there is no model or its call fails, headed by `digest_heading`. Blocking; the
/// dispatcher runs it on a worker thread.
std::string ai_compile(const std::vector<std::string>& entries,
                       const std::vector<std::string>& tags = {},
                       const ai::CallOptions& options = {},
                       std::string_view digest_heading = "Session digest");

/// "find_model_servers": the model servers answering on this machine's usual ports (or those of
/// `ai::kModelPortsVariable`), each {"kind","endpoint","models"}. Blocking for up to a few
/// seconds; the dispatcher runs it on a worker thread.
OrderedJson find_model_servers();

/// "check_model": one real drafting request with these settings (saved or not), as
/// {"verdict","message","detail","milliseconds","model","modelFromList"}. Blocking; the
/// dispatcher runs it on a worker thread.
OrderedJson check_model(const ai::AiConfig& config, const ai::CallOptions& options = {});

} // namespace quietpad::commands
