#pragma once

#include "ai/call_options.h"
#include "ai/capture_facts.h"
#include "platform/json.h"
#include "storage/records.h"

#include <optional>
#include <string>
#include <string_view>

namespace quietpad::ai {

/// A drafted log entry (tag one of `storage::kEntryTags`): what `storage::write_entry` stores.
using EntryDraft = storage::EntryDraft;

/// The drafting system message: twelve lines joined by line feeds.
extern const std::string_view kDraftingSystemPrompt;

/// The user message of a drafting request: the note ("(none given)" when blank) and the diff
/// section (a fenced diff block, or the no-diff text when `diff` is absent).
std::string drafting_user_message(std::string_view note, std::optional<std::string_view> diff);

/// Turns a capture into a draft with the text model server; never fails. The model's draft gets
/// the facts block under its summary. Without the model (a blank endpoint, with no request; a
/// failed call; a reply that neither reading of `parse_draft` understands) the draft is
/// `plain_draft`, which says why when a call was made. Blocking: waits for the model (up to 45
/// seconds by default); run it on a worker thread. `plain_tag` is the tag of a draft made
/// without the model: what kind of capture it is, as far as the capture knows.
EntryDraft summarize_capture(std::string_view note, std::optional<std::string_view> diff,
                             const CaptureFacts& facts, const CallOptions& options = {},
                             std::string_view plain_tag = "update");

/// The same without facts.
EntryDraft summarize_capture(std::string_view note, std::optional<std::string_view> diff,
                             const CallOptions& options = {});

/// The longest title made from a note, in Unicode scalar values, "…" included.
inline constexpr std::size_t kTitleLength = 60;

/// The note's first line with content, trimmed; when it is longer than `kTitleLength` it is cut
/// at the last white space that leaves room for "…" (or inside the word when the first word alone
/// is too long), and "…" follows. A replaced secret's "[redacted: <kind>]" is never cut: the cut
/// moves before it (or after it, when the line begins with it). Ill-formed UTF-8 becomes U+FFFD.
std::string note_title(std::string_view note);

/// The first `kTitleLength` Unicode scalar values of the text, untrimmed (ill-formed UTF-8 becomes
/// U+FFFD): the title of an agent prompt, which is logged word for word.
std::string first_characters(std::string_view text);

/// A draft without the model that loses nothing: `tag`, the note's title, and as summary the
/// whole note (trimmed), the rendered facts and, when given, one line "Drafted without the
/// model: " and the reason.
EntryDraft plain_draft(std::string_view note, const CaptureFacts& facts,
                       std::optional<std::string_view> reason = std::nullopt,
                       std::string_view tag = "update");

/// The model draft with the rendered facts under its summary (unchanged when there are none).
EntryDraft with_facts(EntryDraft draft, const CaptureFacts& facts);

/// Reads a model reply: strictly as one {"tag","title","summary"} object, else leniently by
/// looking for the quoted members; nothing when both fail.
std::optional<EntryDraft> parse_draft(std::string_view reply);

/// The text trimmed and without a surrounding ``` or ```json fence.
std::string strip_code_fence(std::string_view text);

/// The model's reply read as a JSON object, a code fence around it left out; none when it is not
/// one (not JSON, or JSON of another kind).
std::optional<Json> reply_object(std::string_view reply);

/// The text between the double quotes after `"key"` and a colon, escapes left as they are;
/// nothing when the key, the colon or the quotes are missing.
std::optional<std::string> extract_quoted_value(std::string_view text, std::string_view key);

} // namespace quietpad::ai
