#pragma once

#include "ai/call_options.h"
#include "storage/records.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quietpad::ai {

/// A drafted log entry (tag one of `kEntryTags`): what `storage::write_entry` stores.
using EntryDraft = storage::EntryDraft;

/// The eleven entry tags, in the order the drafting prompt lists them.
inline constexpr std::array<std::string_view, 11> kEntryTags = {
    "bugfix",     "feature",  "refactor", "performance", "ui",     "configuration",
    "experiment", "decision", "question", "note",        "update",
};

/// True when `tag` is exactly one of the entry tags (same letters, same case).
bool is_entry_tag(std::string_view tag);

/// The drafting system message: twelve lines joined by line feeds.
extern const std::string_view kDraftingSystemPrompt;

/// The summary of `mock_draft`.
extern const std::string_view kMockSummary;

/// The user message of a drafting request: the note ("(none given)" when blank) and the diff
/// section (a fenced diff block, or the no-diff text when `diff` is absent).
std::string drafting_user_message(std::string_view note, std::optional<std::string_view> diff);

/// Turns a capture into a draft with the text model server; never fails. A blank
/// endpoint gives `mock_draft` without a request; a failed call `fallback_with_error`; a reply
/// that neither reading of `parse_draft` understands `fallback_with_note`. Blocking: waits for
/// the model (up to 45 seconds by default); run it on a worker thread.
EntryDraft summarize_capture(std::string_view note, std::optional<std::string_view> diff,
                             const CallOptions& options = {});

/// The first 60 Unicode scalar values of the note, untrimmed (ill-formed UTF-8 becomes U+FFFD).
std::string note_title(std::string_view note);

/// Tag "update", the note's title and the fixed mock summary.
EntryDraft mock_draft(std::string_view note);

/// Tag "update", the note's title and "Local model call failed (<error>); captured the note
/// as-is."
EntryDraft fallback_with_error(std::string_view note, std::string_view error);

/// Tag "update", the note's title and "Model reply could not be parsed as JSON; raw reply: " with
/// the reply exactly as received.
EntryDraft fallback_with_note(std::string_view note, std::string_view reply);

/// Reads a model reply: strictly as one {"tag","title","summary"} object, else leniently by
/// looking for the quoted members; nothing when both fail.
std::optional<EntryDraft> parse_draft(std::string_view reply);

/// The text trimmed and without a surrounding ``` or ```json fence.
std::string strip_code_fence(std::string_view text);

/// The text between the double quotes after `"key"` and a colon, escapes left as they are;
/// nothing when the key, the colon or the quotes are missing.
std::optional<std::string> extract_quoted_value(std::string_view text, std::string_view key);

} // namespace quietpad::ai
