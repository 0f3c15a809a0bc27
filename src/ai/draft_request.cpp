/*
 * Fills in a blank model name from the server's own list, then makes one drafting request and,
 * after one particular refusal, a second with another reply format.
 */
#include "ai/draft_request.h"

#include "ai/drafting.h"
#include "ai/llama_client.h"
#include "ai/server_finder.h"
#include "platform/text.h"

namespace quietpad::ai {

AiConfig with_listed_model(const AiConfig& config) {
    if (!platform::trim(config.model).empty())
        return config;
    AiConfig resolved = config;
    // A failed or empty listing is no error here: the blank name stays and the request still goes
    // out.
    if (auto models = list_models(config.endpoint, kModelListTimeout); models && !models->empty())
        resolved.model = models->front();
    return resolved;
}

Result<std::string> request_draft(const AiConfig& config, std::string_view user,
                                  const CallOptions& options) {
    AiConfig const resolved = with_listed_model(config);
    auto reply =
        call_llama_cpp(resolved, kDraftingSystemPrompt, user, ReplyFormat::JsonObject, options);
    if (!reply && reply.error() == "local model server returned 400 Bad Request")
        reply = call_llama_cpp(resolved, kDraftingSystemPrompt, user, ReplyFormat::DraftSchema,
                               options);
    return reply;
}

} // namespace quietpad::ai
