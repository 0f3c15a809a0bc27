/*
 * Passes each host command straight on to the capture module; only the status call adds something,
 * giving it the current system time and making the answer a string.
 */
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

std::string get_extension_status() {
    return std::string(capture::extension_status(std::chrono::system_clock::now()));
}

} // namespace quietpad::commands
