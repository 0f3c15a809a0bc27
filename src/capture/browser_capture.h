#pragma once

#include "ai/call_options.h"
#include "capture/native_host.h"
#include "platform/result.h"

#include <string_view>

namespace quietpad::capture {

/// The note used when a message carries none.
inline constexpr std::string_view kDefaultBrowserNote = "browser capture";

/// One browser capture: the project of the current directory (else the first watched folder),
/// its uncommitted diff as context, a drafted entry (the screenshot described and the
/// description appended to the summary when a vision model answers), written with the screenshot
/// into today's session. A screenshot that does not parse is dropped. Fails with "No watched
/// folder configured", or with the text of the project name, session or entry write. Blocking:
/// waits for the model.
[[nodiscard]] Result<void> capture_from_native_host(const BrowserMessage& message,
                                                    const ai::CallOptions& options = {});

} // namespace quietpad::capture
