#pragma once

#include "platform/result.h"

#include <string>

namespace quietpad::commands {

/// "is_native_host_installed": true when the browsers' host manifests are all in place.
bool is_native_host_installed();

/// "install_native_host": writes the host manifests for the running executable; fails with the
/// text of the executable lookup, the extension id setting, the folder creation or the write.
[[nodiscard]] Result<void> install_native_host();

/// "uninstall_native_host": deletes the host manifests; missing ones are fine. Fails with the
/// system's text of a deletion.
[[nodiscard]] Result<void> uninstall_native_host();

/// "get_extension_status": "connected" when the native host received a message within the last
/// ten minutes, "disconnected" otherwise (also when nothing was ever recorded).
std::string get_extension_status();

} // namespace quietpad::commands
