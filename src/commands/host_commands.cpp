#include "commands/host_commands.h"

#include "capture/extension_status.h"
#include "capture/host_manifest.h"

#include <chrono>

namespace quietpad::commands {

bool is_native_host_installed() {
    return capture::is_native_host_installed();
}

Result<void> install_native_host() {
    return capture::install_native_host();
}

Result<void> uninstall_native_host() {
    return capture::uninstall_native_host();
}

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
