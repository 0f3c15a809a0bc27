#include "capture/native_host.h"

#include "capture/native_host_frame.h"

namespace quietpad::capture {

namespace {

std::optional<std::string> text_member(const Json& message, const char* key) {
    if (!message.is_object())
        return std::nullopt;
    auto it = message.find(key);
    if (it == message.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

} // namespace

BrowserMessage browser_message_from_json(const Json& message) {
    return BrowserMessage{text_member(message, "note"), text_member(message, "screenshot")};
}

std::string native_host_reply(const Result<void>& outcome) {
    OrderedJson reply = OrderedJson::object();
    if (!outcome)
        reply["error"] = outcome.error();
    reply["ok"] = outcome.has_value();
    return compact_json(reply);
}

Result<void> serve_native_host(int in, int out, const BrowserCapture& capture) {
    for (;;) {
        auto const frame = TRY(read_frame(in));
        if (!frame)
            return {};
        auto const message = TRY(parse_json(*frame));
        auto const outcome = capture(browser_message_from_json(message));
        auto const written = write_frame(out, native_host_reply(outcome));
        if (!written)
            return written;
    }
}

} // namespace quietpad::capture
