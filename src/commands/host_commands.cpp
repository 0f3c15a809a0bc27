#include "commands/host_commands.h"

#include "storage/host_manifest.h"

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

} // namespace quietpad::commands
