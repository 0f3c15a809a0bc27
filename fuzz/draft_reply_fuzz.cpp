// The reading of a model's reply: `parse_draft` with its two readings, `strip_code_fence` and
// `extract_quoted_value`. An input with a NUL byte is also read as a member name (before it) and
// a text (after it) for `extract_quoted_value`.

#include "ai/drafting.h"
#include "fuzz_support.h"
#include "platform/text.h"
#include "storage/entry_tags.h"

namespace {

using namespace quietpad;
using fuzz::is_trimmed;

constexpr std::string_view kFence = "```";

void check_fence(std::string_view input) {
    std::string const out = ai::strip_code_fence(input);
    std::string_view const trimmed = platform::trim(input);
    FUZZ_CHECK(is_trimmed(out));
    // Only a fence and its label come off: what is left is one piece of the input.
    FUZZ_CHECK(trimmed.find(out) != std::string_view::npos);
    if (!trimmed.starts_with(kFence))
        FUZZ_CHECK(out == trimmed);
}

void check_quoted(std::string_view text, std::string_view key) {
    auto const value = ai::extract_quoted_value(text, key);
    if (!value)
        return;
    std::string const quoted_key = "\"" + std::string(key) + "\"";
    FUZZ_CHECK(text.find(quoted_key) != std::string_view::npos);
    FUZZ_CHECK(value->find('"') == std::string::npos);
    FUZZ_CHECK(text.find("\"" + *value + "\"") != std::string_view::npos);
}

void check_draft(std::string_view reply) {
    auto const draft = ai::parse_draft(reply);
    if (draft) {
        FUZZ_CHECK(storage::is_entry_tag(draft->tag));
        // Written-out breaks and tabs have all become real ones.
        FUZZ_CHECK(draft->summary.find("\\n") == std::string::npos);
        FUZZ_CHECK(draft->summary.find("\\t") == std::string::npos);
    }

    // A reply in a ```json fence reads as the bare reply, unless the fence marks were the
    // reply's own.
    std::string_view const bare = platform::trim(reply);
    if (bare.starts_with(kFence) || bare.ends_with(kFence))
        return;
    std::string fenced = "```json\n";
    fenced.append(reply);
    fenced.append("\n```");
    FUZZ_CHECK(ai::parse_draft(fenced) == draft);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto const text = fuzz::as_text(data, size);
    check_fence(text);
    check_draft(text);
    for (std::string_view key : {"tag", "title", "summary"})
        check_quoted(text, key);
    if (auto const nul = text.find('\0'); nul != std::string_view::npos)
        check_quoted(text.substr(nul + 1), text.substr(0, nul));
    return 0;
}
