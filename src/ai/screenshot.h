#pragma once

#include "ai/call_options.h"

#include <optional>
#include <string>
#include <string_view>

namespace quietpad::ai {

/// The vision system message (one line).
extern const std::string_view kVisionSystemPrompt;

/// The question sent beside the image.
inline constexpr std::string_view kScreenshotQuestion = "What does this screenshot show?";

/// "data:<media type>;base64,<base64 text>", the text unchanged.
std::string screenshot_data_url(std::string_view media_type, std::string_view base64);

/// The compact request body of a screenshot description, members in name order, without
/// "response_format".
std::string screenshot_request_body(std::string_view model, std::string_view media_type,
                                    std::string_view base64);

/// Asks the vision server of the settings ("visionEndpoint", "visionModel") what the screenshot
/// shows. Nothing, silently, when no vision endpoint is set (no request) and on every
/// failure: address, connection, time-out (60 seconds by default), error status, undecodable
/// body, no choices, a blank answer. The answer comes back trimmed. Blocking; run it on a worker
/// thread.
std::optional<std::string> describe_screenshot(std::string_view media_type, std::string_view base64,
                                               const CallOptions& options = {});

} // namespace quietpad::ai
