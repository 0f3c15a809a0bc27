/*
 * Compiles dev-log entries into one markdown document, by the text model when an endpoint is set
 * and by the local digest otherwise. The fuller compile_document does the work: it pairs entries
 * with tags, then either returns the digest at once or sends the joined entries to the model and
 * falls back to the same digest on an error. The functions share no mutable state.
 */
#include "ai/postmortem.h"

#include "ai/config.h"
#include "ai/llama_client.h"
#include "ai/session_digest.h"
#include "platform/text.h"

namespace quietpad::ai {

const std::string_view kPostmortemSystemPrompt =
    R"P(Write a plain-language postmortem in markdown from the dev-log entries the user gives you (each already has a problem/fix/reasoning breakdown). Use a '# Session postmortem' heading, one subsection per entry, and a short closing 'What I'd do differently' section only if the entries actually suggest something. Do not invent details not present in the entries below.)P";

// The separator goes before every entry but the first, so "a" and "b" give "a\n\nb", a single
// entry stays as it is and an empty list gives an empty string.
std::string join_entries(const std::vector<std::string>& entries) {
    std::string joined;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0)
            joined.append("\n\n");
        joined.append(entries[i]);
    }
    return joined;
}

Result<std::string> digest_heading(std::string_view range) {
    if (range == "session")
        return std::string("Session digest");
    if (range == "day")
        return std::string("Day digest");
    if (range == "week")
        return std::string("Week digest");
    return fail("A compile range is \"session\", \"day\" or \"week\", not \"" + std::string(range) +
                "\"");
}

// Inside this function the parameter digest_heading hides the function of the same name.
std::string compile_document(const std::vector<std::string>& entries,
                             const std::vector<std::string>& tags, const CallOptions& options,
                             std::string_view digest_heading) {
    std::vector<DigestEntry> digest;
    digest.reserve(entries.size());
    // Entries decide the count: with three entries and one tag, the second and third get an empty
    // tag, and surplus tags are ignored.
    for (std::size_t i = 0; i < entries.size(); ++i)
        digest.push_back(DigestEntry{entries[i], i < tags.size() ? tags[i] : std::string()});

    AiConfig const config = servers_of(options);
    // call_llama_cpp does not check for a blank endpoint, so this must come first; trimming makes
    // an endpoint of spaces count as blank.
    if (platform::trim(config.endpoint).empty())
        return session_digest(digest, std::nullopt, digest_heading);
    // Tags reach only the digest; the model sees the entry texts alone.
    auto reply = call_llama_cpp(config, kPostmortemSystemPrompt, join_entries(entries),
                                ReplyFormat::Text, options);
    if (!reply)
        return session_digest(digest, reply.error(), digest_heading);
    return std::move(*reply);
}

std::string compile_document(const std::vector<std::string>& entries, const CallOptions& options) {
    return compile_document(entries, {}, options);
}

} // namespace quietpad::ai
