#include "ai/postmortem.h"

#include "ai/config.h"
#include "ai/llama_client.h"
#include "ai/text_util.h"

namespace quietpad::ai {

const std::string_view kPostmortemSystemPrompt =
    R"P(Write a plain-language postmortem in markdown from the dev-log entries the user gives you (each already has a problem/fix/reasoning breakdown). Use a '# Session postmortem' heading, one subsection per entry, and a short closing 'What I'd do differently' section only if the entries actually suggest something. Do not invent details not present in the entries below.)P";

std::string join_entries(const std::vector<std::string>& entries) {
    std::string joined;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0)
            joined.append("\n\n");
        joined.append(entries[i]);
    }
    return joined;
}

std::string mock_document(std::size_t entry_count) {
    return "# Session postmortem (mock)\n\nCompiled " + std::to_string(entry_count) +
           " entries.\n\n## What happened\nMock compiled narrative — set an endpoint in Settings "
           "> AI provider for a real summary.";
}

std::string fallback_document(std::string_view error, std::string_view joined) {
    std::string document = "# Session postmortem\n\n_Local model call failed (";
    document.append(error);
    document.append(") — showing raw entries instead._\n\n");
    document.append(joined);
    return document;
}

std::string compile_document(const std::vector<std::string>& entries, const CallOptions& options) {
    AiConfig const config = load_ai_config();
    std::string const joined = join_entries(entries);
    if (text::trim(config.endpoint).empty())
        return mock_document(entries.size());
    auto reply =
        call_llama_cpp(config, kPostmortemSystemPrompt, joined, ReplyFormat::Text, options);
    if (!reply)
        return fallback_document(reply.error(), joined);
    return std::move(*reply);
}

} // namespace quietpad::ai
