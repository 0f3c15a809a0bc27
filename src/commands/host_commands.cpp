/*
 * Answers the extension's status as one JSON object; the host list is fetched first, so its
 * failure returns before any JSON is built, and the connection is judged at the time of the call.
 */
#include "commands/host_commands.h"

#include "capture/extension_status.h"
#include "capture/host_manifest.h"

#include <chrono>

namespace quietpad::commands {

Result<OrderedJson> get_extension_status() {
    auto const hosts = TRY(capture::browser_hosts());
    OrderedJson browsers = OrderedJson::array();
    for (auto const& host : hosts)
        browsers.push_back(capture::browser_host_json(host));
    OrderedJson out = OrderedJson::object();
    out["connection"] = capture::extension_status(std::chrono::system_clock::now());
    out["browsers"] = std::move(browsers);
    return out;
}

} // namespace quietpad::commands
