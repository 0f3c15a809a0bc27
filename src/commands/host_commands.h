#pragma once

#include "platform/result.h"

namespace quietpad::commands {

/// "is_native_host_installed": true when the browsers' host manifests are all in place.
bool is_native_host_installed();

/// "install_native_host": writes the host manifests for the running executable; fails with the
/// text of the executable lookup, the extension id setting, the folder creation or the write.
[[nodiscard]] Result<void> install_native_host();

/// "uninstall_native_host": deletes the host manifests; missing ones are fine. Fails with the
/// system's text of a deletion.
[[nodiscard]] Result<void> uninstall_native_host();

} // namespace quietpad::commands
