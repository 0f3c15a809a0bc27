#pragma once

#include "platform/result.h"

#include <string>
#include <string_view>
#include <vector>

namespace quietpad::capture {

/// True when a first argument is one a browser starts a native host with: the caller's origin
/// ("chrome-extension://…", Chrome's family) or a manifest's path (Firefox passes an absolute
/// one; anything naming a ".json" file counts too, so that a wrong one is refused, not taken for
/// a desktop start).
bool is_browser_start(std::string_view first);

/// Checks the arguments a browser started the host with (`is_browser_start` of the first holds).
/// Chrome's family: the origin must be the extension's ("chrome-extension://<id>/" with the id of
/// the settings or the built-in one). Firefox: exactly an absolute path to an existing regular
/// file named as this host's manifest, then the Quietpad add-on's id. Fails with one line saying
/// what was wrong.
[[nodiscard]] Result<void> check_browser_caller(const std::vector<std::string>& args);

} // namespace quietpad::capture
