#include "commands/host_commands.h"

#include "storage/extension_status.h"
#include "storage/host_manifest.h"

#include <chrono>

namespace quietpad::commands {

bool is_native_host_installed() {
    return storage::is_native_host_installed();
}

Result<void> install_native_host() {
    return storage::install_native_host();
}

Result<void> uninstall_native_host() {
    return storage::uninstall_native_host();
}

std::string get_extension_status() {
    return std::string(storage::extension_status(std::chrono::system_clock::now()));
}

} // namespace quietpad::commands
