#pragma once

#include "platform/json.h"
#include "platform/result.h"

namespace quietpad::commands {

/// "get_extension_status": {"connection": "connected" when the native host received a message
/// within the last ten minutes, "disconnected" otherwise (also when nothing was ever recorded);
/// "browsers": each supported browser with its state (`capture::browser_host_json`)}. Fails with
/// the text of the home folder lookup.
[[nodiscard]] Result<OrderedJson> get_extension_status();

} // namespace quietpad::commands
