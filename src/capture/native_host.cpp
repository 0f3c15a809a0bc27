/*
 * Answers browser messages in strict turn: a frame is read, parsed, reduced to its two members,
 * passed to the capture callback and replied to before the next one is read.
 */
#include "capture/native_host.h"

#include "capture/native_host_frame.h"
#include "storage/json_members.h"

namespace quietpad::capture {

BrowserMessage browser_message_from_json(const Json& message) {
    return BrowserMessage{storage::string_member(message, "note"),
                          storage::string_member(message, "screenshot")};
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
        // A body that is not JSON ends the loop here, before any capture runs and with no reply
        // sent.
        auto const message = TRY(parse_json(*frame));
        auto const outcome = capture(browser_message_from_json(message));
        auto const written = write_frame(out, native_host_reply(outcome));
        if (!written)
            return written;
    }
}

} // namespace quietpad::capture
