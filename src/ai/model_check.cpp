/*
 * Tries a model setup with one real drafting request and sorts the outcome into a verdict.
 * check_model settles the model name, sends a fixed sample note and classifies either the error
 * text or the reply. The sentence for the user is derived from the verdict last, except for a
 * blank endpoint, which returns early with its own.
 */
#include "ai/model_check.h"

#include "ai/draft_request.h"
#include "ai/drafting.h"
#include "platform/text.h"

namespace quietpad::ai {
namespace {

using Clock = std::chrono::steady_clock;

// A short capture, so a working model answers quickly.
constexpr std::string_view kSampleNote = "Fixed the login form: the submit button stayed disabled "
                                         "after a failed attempt.";

std::string_view message_of(Verdict verdict) {
    switch (verdict) {
    case Verdict::works:
        return "Works: the model drafted an entry.";
    case Verdict::not_json:
        return "Answers, but not as JSON: entries will keep the capture without a summary.";
    case Verdict::model_not_found:
        return "Model not found: the server does not know this model name.";
    case Verdict::unreachable:
        return "Unreachable: nothing answers at this address.";
    case Verdict::timed_out:
        return "Timed out: the server did not answer in time.";
    case Verdict::failed:
        return "Failed: the server answered with an error.";
    }
    // Only a value outside the enumerators gets here.
    return "";
}

// Errors arrive as plain text, so this matches the wording built in llama_client.cpp, and
// rewording it there would change the verdicts. A 503 or an undecodable body matches neither test
// and ends as failed.
Verdict verdict_of_error(std::string_view error) {
    if (error.starts_with("could not reach local model server: "))
        return error.find("timed out") != std::string_view::npos ? Verdict::timed_out
                                                                 : Verdict::unreachable;
    if (error == "local model server returned 404 Not Found")
        return Verdict::model_not_found;
    return Verdict::failed;
}

} // namespace

std::string_view verdict_name(Verdict verdict) {
    switch (verdict) {
    case Verdict::works:
        return "works";
    case Verdict::not_json:
        return "not-json";
    case Verdict::model_not_found:
        return "model-not-found";
    case Verdict::unreachable:
        return "unreachable";
    case Verdict::timed_out:
        return "timed-out";
    case Verdict::failed:
        return "failed";
    }
    return "";
}

ModelCheck check_model(const AiConfig& config, const CallOptions& options) {
    auto const start = Clock::now();
    ModelCheck check{Verdict::unreachable, "", "", {}, config.model, false};
    if (platform::trim(config.endpoint).empty()) {
        // Returns before any request is made, so took stays zero and the verdict keeps its initial
        // value.
        check.message = "Unreachable: no endpoint is set.";
        return check;
    }
    AiConfig const resolved = with_listed_model(config);
    check.model = resolved.model;
    // Found by comparing the names, so a name that was set and came back unchanged gives false.
    check.model_from_list = resolved.model != config.model;
    auto reply = request_draft(resolved, drafting_user_message(kSampleNote, std::nullopt), options);
    check.took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    if (!reply) {
        check.verdict = verdict_of_error(reply.error());
        check.detail = reply.error();
    } else if (parse_draft(*reply)) {
        check.verdict = Verdict::works;
    } else {
        check.verdict = Verdict::not_json;
        // The raw reply is kept here because nothing else in the result tells what the model said
        // instead of a draft.
        check.detail = *reply;
    }
    check.message = std::string(message_of(check.verdict));
    return check;
}

} // namespace quietpad::ai
