#pragma once

#include "platform/result.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace quietpad::ai {

/// What a GET brought back: any status, with its body (cut at the size limit).
struct GetReply {
    long status = 0;
    std::string body;
};

/// One GET of an http address on a fresh libcurl client, without any proxy (it serves the look
/// for model servers on this machine), at most `timeout` in all and at most `max_bytes` of body.
/// Fails with the client's text when there is no answer: no connection, no response in time, a
/// body past the limit, or no HTTP client library.
[[nodiscard]] Result<GetReply> http_get(const std::string& url, std::chrono::milliseconds timeout,
                                        std::size_t max_bytes = 1u << 20);

} // namespace quietpad::ai
