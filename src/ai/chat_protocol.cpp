/*
 * Builds the address and JSON body of a chat-completion request and decodes the reply into the
 * texts of its choices; sending is left to the caller. Decoding checks the type at each level
 * before stepping into it and stops at the first mismatch. Its errors name the place in the reply
 * and pass through one function, so they share the same prefix.
 */
#include "ai/chat_protocol.h"

#include "platform/json.h"

namespace quietpad::ai {
namespace {

constexpr std::string_view kCompletionsPath = "/v1/chat/completions";

// nlohmann's messages begin "[json.exception.parse_error.101] "; the bracketed id says nothing
// to a person reading a log entry.
std::string without_exception_id(std::string_view what) {
    if (!what.empty() && what.front() == '[') {
        auto const close = what.find("] ");
        if (close != std::string_view::npos)
            what.remove_prefix(close + 2);
    }
    return std::string(what);
}

std::string wrong_type(std::string_view where, const Json& value, std::string_view expected) {
    return decode_failure("invalid type at `" + std::string(where) + "`: " + value.type_name() +
                          ", expected " + std::string(expected));
}

std::string missing(std::string_view field, std::string_view where) {
    std::string text = "missing field `" + std::string(field) + "`";
    // An empty `where` stands for the top level of the reply, where there is no enclosing path to
    // name.
    if (!where.empty())
        text += " in `" + std::string(where) + "`";
    return decode_failure(text);
}

} // namespace

std::string decode_failure(std::string_view detail) {
    return std::string(kDecodePrefix) + std::string(detail);
}

std::string chat_completions_url(std::string_view endpoint) {
    // Both "host/" and "host//" become "host", so the path's own leading slash is not doubled.
    while (endpoint.ends_with('/'))
        endpoint.remove_suffix(1);
    std::string url(endpoint);
    url += kCompletionsPath;
    return url;
}

std::string chat_request_body(std::string_view model, std::string_view system,
                              std::string_view user, ReplyFormat format) {
    // Json keeps members sorted by name, so the body reads the same on every call, which keeps
    // requests comparable in logs and tests.
    Json body = Json::object();
    body["model"] = std::string(model);
    body["messages"] = Json::array({
        Json{{"role", "system"}, {"content", std::string(system)}},
        Json{{"role", "user"}, {"content", std::string(user)}},
    });
    body["temperature"] = 0.2;
    // `ReplyFormat::Text` matches neither condition, so its body carries no "response_format" at
    // all.
    if (format == ReplyFormat::JsonObject)
        body["response_format"] = Json{{"type", "json_object"}};
    if (format == ReplyFormat::DraftSchema) {
        Json const text = Json{{"type", "string"}};
        // With all three properties required and additional ones refused, the schema admits only
        // objects with exactly these string members.
        body["response_format"] = Json{
            {"type", "json_schema"},
            {"json_schema",
             Json{{"name", "entry_draft"},
                  {"strict", true},
                  {"schema",
                   Json{{"type", "object"},
                        {"properties", Json{{"tag", text}, {"title", text}, {"summary", text}}},
                        {"required", Json::array({"tag", "title", "summary"})},
                        {"additionalProperties", false}}}}}};
    }
    // The -1 gives compact output on one line. The replace handler turns invalid UTF-8 into
    // U+FFFD; the default handler would throw, and a diff can hold bytes in another encoding.
    return body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Result<std::vector<std::string>> decode_chat_reply(std::string_view body) {
    Json reply;
    try {
        reply = Json::parse(body);
    } catch (const Json::exception& e) {
        return fail(decode_failure(without_exception_id(e.what())));
    }
    if (!reply.is_object())
        return fail(decode_failure(std::string("invalid type: ") + reply.type_name() +
                                   ", expected a chat completion object"));
    auto const choices = reply.find("choices");
    if (choices == reply.end())
        return fail(missing("choices", ""));
    if (!choices->is_array())
        return fail(wrong_type("choices", *choices, "an array"));

    // One malformed choice fails the whole reply, even when earlier ones were good. An empty array
    // is a success with no contents, so a caller must check before taking the first.
    std::vector<std::string> contents;
    contents.reserve(choices->size());
    for (std::size_t i = 0; i < choices->size(); ++i) {
        std::string const where = "choices[" + std::to_string(i) + "]";
        const Json& choice = (*choices)[i];
        // `find` on a value that is not an object just returns the end, so without this check a
        // choice that is a string would be reported as a missing message.
        if (!choice.is_object())
            return fail(wrong_type(where, choice, "an object"));
        auto const message = choice.find("message");
        if (message == choice.end())
            return fail(missing("message", where));
        if (!message->is_object())
            return fail(wrong_type(where + ".message", *message, "an object"));
        auto const content = message->find("content");
        if (content == message->end())
            return fail(missing("content", where + ".message"));
        // A null content lands here too and is reported as the wrong type, not as missing.
        if (!content->is_string())
            return fail(wrong_type(where + ".message.content", *content, "a string"));
        contents.push_back(content->get<std::string>());
    }
    return contents;
}

} // namespace quietpad::ai
