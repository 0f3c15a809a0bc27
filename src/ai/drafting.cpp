/*
 * Turns a capture's note, diff and facts into an entry draft, with the model's help when it
 * answers and without it otherwise. summarize_capture sends one drafting request and passes the
 * reply to parse_draft, which tries strict JSON first and then a lenient text reading. A blank
 * endpoint, a failed request or an unreadable reply leads to plain_draft, so a draft comes back on
 * each of these paths. Both kinds of draft get the rendered facts in their summary. The reply
 * helpers at the end also serve the commit matching, which reads its JSON through reply_object.
 */
#include "ai/drafting.h"

#include "ai/config.h"
#include "ai/draft_request.h"
#include "ai/llama_client.h"
#include "ai/text_util.h"
#include "platform/json.h"
#include "platform/text.h"
#include "platform/utf8.h"
#include "storage/entry_tags.h"

#include <vector>

namespace quietpad::ai {
namespace {

constexpr std::string_view kNoDiffText =
    "No diff available — there is no code change to reason about. Base the summary only on the "
    "note above; if the note is also thin, say so plainly instead of inventing detail.";

// Backslash-n and backslash-t written out by the model become a line feed and a tab.
std::string unescape_breaks(std::string_view text) {
    // The strict path needs this when the model escaped a break twice, since JSON decoding has
    // already resolved single escapes. The lenient path works on raw text, where even ordinary
    // escapes are still written out.
    return text::replace_all(text::replace_all(text, "\\n", "\n"), "\\t", "\t");
}

// Returns a view, possibly into the argument, so the result must be copied before the argument
// goes away; strict_draft does so at once.
std::string_view tag_or_update(std::string_view tag) {
    return storage::is_entry_tag(tag) ? tag : storage::kFallbackTag;
}

// Rejects an object that lacks one of the three strings, but not one with an unknown tag, which
// only falls back to the default tag.
std::optional<EntryDraft> strict_draft(const Json& value) {
    auto const tag = value.find("tag");
    auto const title = value.find("title");
    auto const summary = value.find("summary");
    if (tag == value.end() || title == value.end() || summary == value.end() || !tag->is_string() ||
        !title->is_string() || !summary->is_string())
        return std::nullopt;
    return EntryDraft{std::string(tag_or_update(tag->get_ref<const std::string&>())),
                      title->get<std::string>(),
                      unescape_breaks(summary->get_ref<const std::string&>())};
}

// Rescues a reply that is not valid JSON, for example one with raw line breaks or stray quotes
// inside the summary. The title and the summary must be found; a missing or unknown tag becomes
// "update". It relies on the summary being the last member, as the prompt orders them, because
// everything after that key is taken as its text.
std::optional<EntryDraft> lenient_draft(std::string_view cleaned) {
    std::string tag = "update";
    if (auto found = extract_quoted_value(cleaned, "tag"); found && storage::is_entry_tag(*found))
        tag = *found;

    auto title = extract_quoted_value(cleaned, "title");
    if (!title)
        return std::nullopt;

    std::size_t const key = cleaned.find("\"summary\"");
    if (key == std::string_view::npos)
        return std::nullopt;
    // 9 is the length of "summary" with its two quotes.
    std::string_view rest = text::trim_start(cleaned.substr(key + 9));
    if (!rest.starts_with(':'))
        return std::nullopt;
    rest = text::trim_start(rest.substr(1));

    // Whatever follows the key is the summary, up to the very end.
    while (!rest.empty() && (rest.back() == '}' || rest.back() == '`'))
        rest.remove_suffix(1);
    rest = platform::trim(rest);
    // A leading | or > is how YAML opens a block of text; one such mark is dropped before the
    // quotes are looked at.
    if (!rest.empty() && (rest.front() == '|' || rest.front() == '>'))
        rest = platform::trim(rest.substr(1));
    while (!rest.empty() && rest.front() == '"')
        rest.remove_prefix(1);
    while (!rest.empty() && rest.back() == '"')
        rest.remove_suffix(1);

    // Done before the split below, so that breaks the model wrote out as backslash-n also separate
    // lines.
    std::string const unescaped = unescape_breaks(rest);
    std::string joined;
    std::string_view remaining = unescaped;
    bool first = true;
    while (true) {
        std::size_t const end = remaining.find('\n');
        std::string_view line = remaining.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        line = platform::trim(line);
        // Handles a summary written as one quoted string per section: a line that ends with a
        // quote and a comma loses both, and one that begins with a quote before ** loses that
        // quote. The outermost quotes are already gone by now.
        if (line.size() >= 2 && line.ends_with("\","))
            line.remove_suffix(2);
        if (line.size() >= 3 && line.starts_with("\"**"))
            line.remove_prefix(1);
        if (!first)
            joined += '\n';
        joined.append(line);
        first = false;
        // Must come before the remove_prefix below: npos + 1 wraps to 0, so the last line would be
        // read forever.
        if (end == std::string_view::npos)
            break;
        remaining.remove_prefix(end + 1);
    }
    std::string summary(platform::trim(joined));
    // An empty summary counts as unreadable, which sends summarize_capture to the plain draft.
    if (summary.empty())
        return std::nullopt;
    return EntryDraft{std::move(tag), std::move(*title), std::move(summary)};
}

} // namespace

// Twelve lines joined by line feeds, no line feed after the last. Lines 5, 6 and 8 to 11 begin
// with a double quote that has no partner; the lenient reading strips it again from summaries.
const std::string_view kDraftingSystemPrompt =
    R"PROMPT(You are a documentation assistant for a solo developer. Given a code diff (and sometimes a short note from the developer), reconstruct what actually happened — do not just repeat the note verbatim, the diff is the real evidence. NEVER invent file names, function names, or specifics that are not visible in the diff or note below — if there is no diff and the note is thin or missing, say plainly that there isn't enough information, do not guess or fabricate a plausible-sounding story. Reply with ONLY a JSON object with exactly these keys:
"tag": one of "bugfix", "feature", "refactor", "performance", "ui", "configuration", "experiment", "decision", "question", "note", "update" (use "update" only when nothing else fits).
"title": a short one-line title, under 60 characters.
"summary": a markdown string, each section 1-3 sentences, omitting a section only if it genuinely doesn't apply. If tag is "decision", use:
"**Decision:** what was decided, stated plainly.
"**Reason:** why, inferred ONLY from the diff or note.
For every other tag, use:
"**Problem:** what was broken or missing, inferred ONLY from the diff.
"**Fix:** what the diff actually changed to address it.
"**Reasoning:** the likely thought process behind that specific fix.
"**Suggestion:** (optional) one concrete follow-up idea, only if genuinely useful.
No text outside the JSON object.)PROMPT";

std::string drafting_user_message(std::string_view note, std::optional<std::string_view> diff) {
    std::string message = "Developer's note (a hint, not the full story): ";
    // Trimming only decides whether there is a note; a note that has text is sent untrimmed.
    message.append(platform::trim(note).empty() ? std::string_view("(none given)") : note);
    message.append("\n\n");
    if (diff)
        message.append(text::fenced_diff(*diff));
    else
        message.append(kNoDiffText);
    return message;
}

EntryDraft summarize_capture(std::string_view note, std::optional<std::string_view> diff,
                             const CaptureFacts& facts, const CallOptions& options,
                             std::string_view plain_tag) {
    AiConfig const config = servers_of(options);
    // No reason is passed here: without a configured server nothing failed, so the entry carries
    // no "Drafted without the model" line.
    if (platform::trim(config.endpoint).empty())
        return plain_draft(note, facts, std::nullopt, plain_tag);
    auto reply = request_draft(config, drafting_user_message(note, diff), options);
    if (!reply)
        return plain_draft(note, facts, reply.error(), plain_tag);
    if (auto draft = parse_draft(*reply))
        return with_facts(std::move(*draft), facts);
    // What the model said is kept under the reason, in case it still helps the reader.
    EntryDraft draft =
        plain_draft(note, facts, "its reply could not be read as a draft", plain_tag);
    // Fenced so that markdown in the reply cannot run into the rest of the entry.
    draft.summary += "\n\n" + fenced_block(*reply);
    return draft;
}

EntryDraft summarize_capture(std::string_view note, std::optional<std::string_view> diff,
                             const CallOptions& options) {
    return summarize_capture(note, diff, CaptureFacts{}, options);
}

namespace {

/// What a replaced secret reads as, up to its kind and the closing bracket.
constexpr std::string_view kMarkerStart = "[redacted: ";

/// `cut` moved out of a "[redacted: <kind>]" it falls inside: before the marker, or, when the
/// line begins with it, after it as long as that stays within `limit`.
std::size_t cut_outside_markers(std::string_view line, std::size_t cut, std::size_t limit) {
    auto const start = line.substr(0, cut).rfind(kMarkerStart);
    if (start == std::string_view::npos)
        return cut;
    auto const end = line.find(']', start + kMarkerStart.size());
    // A marker that closes before the cut is kept whole, so the cut can stay. A closing bracket
    // exactly at the cut would be lost, so that case goes on.
    if (end == std::string_view::npos || end < cut)
        return cut;
    // Going back to 0 would leave an empty title, so a marker at the start of the line is kept
    // whole instead if it fits.
    if (start > 0)
        return start;
    return end + 1 <= limit ? end + 1 : cut;
}

} // namespace

// Takes the first line that is not blank and shortens it to at most kTitleLength characters, the
// ellipsis included. A note with only blank lines gives an empty title. The line is a view into
// the local valid copy, so the result has to be returned as a new string.
std::string note_title(std::string_view note) {
    std::string const valid = platform::to_valid_utf8(note);
    std::string_view rest = valid;
    std::string_view line;
    while (!rest.empty() && line.empty()) {
        auto const end = rest.find('\n');
        line = platform::trim(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    // Byte offsets of the first kTitleLength scalar values; the line fits when there are no more.
    std::size_t count = 0;
    std::size_t keep_end = 0; // the end of the first kTitleLength - 1 values: room for "…"
    std::size_t at = 0;
    for (; at < line.size(); ++at) {
        // Skips UTF-8 continuation bytes (binary 10xxxxxx), so only the first byte of a character
        // counts: "é", the bytes C3 A9, adds one.
        if ((static_cast<unsigned char>(line[at]) & 0xC0) == 0x80)
            continue;
        if (count == kTitleLength - 1)
            keep_end = at;
        // Reached only when a character follows the first kTitleLength ones; a line of exactly
        // that length runs to its end and is returned whole.
        if (count == kTitleLength)
            break;
        ++count;
    }
    if (at >= line.size())
        return std::string(line);
    // The cut falls on the last white space at or before the first value left out.
    std::size_t cut = keep_end;
    // The search includes the byte at keep_end itself, so a word that ends exactly there is kept.
    // Without white space the cut stays at keep_end, inside a word but never inside a character.
    auto const space = line.substr(0, keep_end + 1).find_last_of(" \t");
    if (space != std::string_view::npos && space > 0)
        cut = space;
    // Comes after the search for white space, because a marker contains a space that the search
    // may have chosen. The limit keeps room for the ellipsis.
    cut = cut_outside_markers(line, cut, keep_end);
    return std::string(text::trim_end(line.substr(0, cut))) + "\u2026";
}

// Counts characters as note_title does, but keeps line breaks, does not look for a word boundary
// and adds no ellipsis.
std::string first_characters(std::string_view text) {
    std::string const valid = platform::to_valid_utf8(text);
    std::size_t count = 0;
    std::size_t end = 0;
    for (; end < valid.size(); ++end) {
        if ((static_cast<unsigned char>(valid[end]) & 0xC0) == 0x80)
            continue;
        if (count == kTitleLength)
            break;
        ++count;
    }
    return valid.substr(0, end);
}

// Builds the summary from up to three parts in a fixed order: the trimmed note, the facts, the
// reason. Absent parts leave no gap: the note "Fix login" with the reason "timeout" and no facts
// gives "Fix login", a blank line and "Drafted without the model: timeout". With no part at all
// the summary is empty.
EntryDraft plain_draft(std::string_view note, const CaptureFacts& facts,
                       std::optional<std::string_view> reason, std::string_view tag) {
    std::string title = note_title(note);
    std::vector<std::string> parts;
    if (std::string_view const whole = platform::trim(note); !whole.empty())
        parts.emplace_back(whole);
    if (auto rendered = render_facts(facts); !rendered.empty())
        parts.push_back(std::move(rendered));
    if (reason)
        parts.push_back("Drafted without the model: " + std::string(*reason));
    std::string summary;
    for (auto const& part : parts) {
        if (!summary.empty())
            summary += "\n\n";
        summary += part;
    }
    return EntryDraft{std::string(tag), std::move(title), std::move(summary)};
}

EntryDraft with_facts(EntryDraft draft, const CaptureFacts& facts) {
    if (auto rendered = render_facts(facts); !rendered.empty())
        draft.summary += "\n\n" + rendered;
    return draft;
}

// The lenient reading also gets its turn when the reply is a valid object but a member is missing
// or is not a string.
std::optional<EntryDraft> parse_draft(std::string_view reply) {
    if (auto const value = reply_object(reply)) {
        if (auto draft = strict_draft(*value))
            return draft;
    }
    return lenient_draft(strip_code_fence(reply));
}

// A reply that parses as an array, a string or a number is refused too, so callers can look up
// members without checking the type again.
std::optional<Json> reply_object(std::string_view reply) {
    auto value = parse_json(strip_code_fence(reply));
    if (!value || !value->is_object())
        return std::nullopt;
    return std::move(*value);
}

std::string strip_code_fence(std::string_view input) {
    std::string_view s = platform::trim(input);
    // Without an opening fence the text is only trimmed; a stray closing fence then stays, and
    // lenient_draft removes it from the summary's end.
    if (!s.starts_with("```"))
        return std::string(s);
    s.remove_prefix(3);
    // Drops the language label after the fence, so that a fenced "json" block is reduced to the
    // object inside it.
    if (s.size() >= 4 && s.starts_with("json"))
        s.remove_prefix(4);
    while (s.starts_with('\n'))
        s.remove_prefix(1);
    s = text::trim_end(s);
    while (s.ends_with("```"))
        s.remove_suffix(3);
    return std::string(platform::trim(s));
}

// Finds the first place where the key stands in quotes, then expects a colon and a quoted value,
// with white space allowed around the colon. Text such as "tag" : "bugfix" gives bugfix; a number
// or null in place of the quoted value gives nothing.
std::optional<std::string> extract_quoted_value(std::string_view text, std::string_view key) {
    std::string const quoted_key = "\"" + std::string(key) + "\"";
    std::size_t const at = text.find(quoted_key);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = text::trim_start(text.substr(at + quoted_key.size()));
    if (!rest.starts_with(':'))
        return std::nullopt;
    rest = text::trim_start(rest.substr(1));
    if (!rest.starts_with('"'))
        return std::nullopt;
    rest.remove_prefix(1);
    // The value runs to the next double quote; backslash escapes are not interpreted.
    std::size_t const close = rest.find('"');
    if (close == std::string_view::npos)
        return std::nullopt;
    return std::string(rest.substr(0, close));
}

} // namespace quietpad::ai
