/*
 * Turns one system and one user message into a single blocking POST and unpacks the answer. The
 * chat protocol helpers build the address and body and decode the reply, post_json does the
 * exchange, and each kind of failure becomes one error text. No state is kept between calls.
 */
#include "ai/llama_client.h"

#include "ai/http_transport.h"

namespace quietpad::ai {
namespace {

// verdict_of_error in model_check.cpp looks for this exact wording, so the two must change
// together.
constexpr std::string_view kReachPrefix = "could not reach local model server: ";

} // namespace

Result<std::string> call_llama_cpp(const AiConfig& config, std::string_view system,
                                   std::string_view user, ReplyFormat format,
                                   const CallOptions& options) {
    std::string const url = chat_completions_url(config.endpoint);
    std::string const body = chat_request_body(config.model, system, user, format);
    auto reply = post_json(url, body, options.timeout.value_or(kTextRequestTimeout),
                           options.max_reply_bytes, options.cancel);
    if (!reply) {
        auto& error = reply.error();
        switch (error.kind) {
        case PostFailure::client:
            return fail(std::move(error.text));
        case PostFailure::transport:
            return fail(std::string(kReachPrefix) + error.text);
        case PostFailure::status:
            return fail("local model server returned " + error.text);
        case PostFailure::body:
            return fail(decode_failure(error.text));
        case PostFailure::cancelled:
            return fail(std::move(error.text));
        }
    }
    auto contents = decode_chat_reply(*reply);
    if (!contents)
        return fail(std::move(contents).error());
    // Must come before the return: front() on an empty list is undefined behaviour.
    if (contents->empty())
        return fail("local model server returned no choices");
    return std::move(contents->front());
}

} // namespace quietpad::ai
