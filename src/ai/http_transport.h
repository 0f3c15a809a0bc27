#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <expected>
#include <string>

namespace quietpad::ai {

/// How a POST ended when it did not deliver a 2xx body.
enum class PostFailure {
    client,    ///< the HTTP client library could not be loaded or its client created
    transport, ///< bad address, no connection, or no response within the limit
    status,    ///< a response arrived with a status outside 200 to 299
    body,      ///< a 2xx response whose body could not be read in full
    cancelled, ///< the caller's cancellation flag was set while the request ran
};

/// Why a POST failed, and the text to tell.
struct PostError {
    PostFailure kind;
    std::string text; ///< the client's text; for `status` the status text
};

/// One POST of a JSON body to an http or https address on a fresh libcurl client: the body of a
/// 2xx response, or how it failed. An address without a scheme or with another scheme than http
/// or https is refused; loopback addresses never go through a proxy; the body of an error status
/// is not read, and a body past `max_reply_bytes` is abandoned. Blocking, at most `timeout` in
/// all. libcurl is loaded by the first call (see curl_library.h); when it cannot be, every call
/// fails as `client` with the loader's text. When `cancel` is given and becomes true, the request
/// is abandoned within about a second and fails as `cancelled`. Shared by the text client and the
/// screenshot description.
std::expected<std::string, PostError> post_json(const std::string& url, const std::string& body,
                                                std::chrono::milliseconds timeout,
                                                std::size_t max_reply_bytes,
                                                const std::atomic<bool>* cancel = nullptr);

} // namespace quietpad::ai
