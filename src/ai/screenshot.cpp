/*
 * Asks a vision model to describe a screenshot, passing the image inside the JSON request as a
 * data URL. describe_screenshot builds the body, posts it, decodes the chat reply and trims the
 * first choice. Each step that fails ends in an empty optional, so a caller cannot tell a missing
 * endpoint from a failed request.
 */
#include "ai/screenshot.h"

#include "ai/chat_protocol.h"
#include "ai/config.h"
#include "ai/http_transport.h"
#include "platform/json.h"
#include "platform/text.h"

namespace quietpad::ai {

const std::string_view kVisionSystemPrompt =
    R"P(You describe screenshots of a developer's own web app, captured at the moment a browser error occurred. Describe only what is actually visible: visible error text, blank or broken regions, general UI state, layout problems. NEVER invent content, error messages, or details that are not visible in the image. Only quote text you can actually read in the image; if the image contains no readable text, say that plainly — do not make any up. Reply with 2-4 plain sentences, no preamble.)P";

// Nothing is checked or encoded here: the caller must pass text that is already base64, and a
// media type that matches it. For example, "image/png" and "AAAA" give
// "data:image/png;base64,AAAA".
std::string screenshot_data_url(std::string_view media_type, std::string_view base64) {
    std::string url = "data:";
    url.append(media_type);
    url.append(";base64,");
    url.append(base64);
    return url;
}

std::string screenshot_request_body(std::string_view model, std::string_view media_type,
                                    std::string_view base64) {
    // Json keeps members sorted by name, so the body reads the same on every call, which keeps
    // requests comparable in logs and tests.
    Json body = Json::object();
    body["model"] = std::string(model);
    body["messages"] = Json::array({
        Json{{"role", "system"}, {"content", std::string(kVisionSystemPrompt)}},
        Json{{"role", "user"},
             {"content",
              Json::array({
                  Json{{"type", "text"}, {"text", std::string(kScreenshotQuestion)}},
                  Json{{"type", "image_url"},
                       {"image_url", Json{{"url", screenshot_data_url(media_type, base64)}}}},
              })}},
    });
    body["temperature"] = 0.2;
    // An indent of -1 puts the body on one line. The replace handler turns ill-formed UTF-8, say
    // in a model name, into U+FFFD; the default handler would throw instead.
    return body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<std::string> describe_screenshot(std::string_view media_type, std::string_view base64,
                                               const CallOptions& options) {
    AiConfig const config = servers_of(options);
    if (platform::trim(config.vision_endpoint).empty())
        return std::nullopt;
    // A timeout in the options wins over kVisionRequestTimeout, which applies only when none is
    // set.
    auto reply =
        post_json(chat_completions_url(config.vision_endpoint),
                  screenshot_request_body(config.vision_model, media_type, base64),
                  options.timeout.value_or(kVisionRequestTimeout), options.max_reply_bytes);
    // The error's kind and text are dropped here, so a refused address and an error status look
    // alike to the caller.
    if (!reply)
        return std::nullopt;
    // The emptiness check must stay ahead of front(), which is undefined on an empty list.
    auto contents = decode_chat_reply(*reply);
    if (!contents || contents->empty())
        return std::nullopt;
    std::string_view const answer = platform::trim(contents->front());
    if (answer.empty())
        return std::nullopt;
    // The answer is a view into contents, which ends with this function, so it is copied into a
    // string of its own.
    return std::string(answer);
}

} // namespace quietpad::ai
