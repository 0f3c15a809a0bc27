#pragma once

#include "platform/json.h"
#include "platform/result.h"

namespace quietpad::commands {

/// "is_native_host_installed": true when every browser an install writes for (those that have run
/// here, and Chrome and Chromium) has its host manifest.
bool is_native_host_installed();

/// "install_native_host": writes the host manifests for the running executable; fails with the
/// text of the executable lookup, the extension id setting, the folder creation or the write.
[[nodiscard]] Result<void> install_native_host();

/// "uninstall_native_host": deletes the host manifests of every browser; missing ones are fine.
/// Fails with the system's text of a deletion.
[[nodiscard]] Result<void> uninstall_native_host();

/// "get_extension_status": {"connection": "connected" when the native host received a message
/// within the last ten minutes, "disconnected" otherwise (also when nothing was ever recorded);
/// "browsers": each supported browser with its state (`capture::browser_host_json`)}. Fails with
/// the text of the home folder lookup.
[[nodiscard]] Result<OrderedJson> get_extension_status();

} // namespace quietpad::commands
