/*
 * Performs a single blocking GET with a libcurl handle that lives only for the call. The body
 * collects in a local record that the write callback fills, and that record also tells a reply
 * over the limit from other transfer errors.
 */
#include "ai/http_get.h"

#include "ai/curl_library.h"

#include <curl/curl.h>
#include <memory>

namespace quietpad::ai {
namespace {

struct Received {
    std::string body;
    std::size_t max_bytes = 0;
    bool too_large = false;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* received = static_cast<Received*>(user);
    std::size_t const n = size * count;
    // Compares with the room left rather than adding, so the sum cannot overflow. The body never
    // grows past max_bytes, so the subtraction cannot wrap; a body of exactly max_bytes is
    // accepted.
    if (n > received->max_bytes - received->body.size()) {
        received->too_large = true;
        return 0;
    }
    received->body.append(data, n);
    return n;
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_library()->easy_cleanup(easy); }
};

} // namespace

Result<GetReply> http_get(const std::string& url, std::chrono::milliseconds timeout,
                          std::size_t max_bytes) {
    auto const& library = curl_library();
    if (!library)
        return fail(library.error());
    CurlLibrary const& curl = *library;
    std::unique_ptr<CURL, EasyDeleter> easy(curl.easy_init());
    if (!easy)
        return fail("could not create the HTTP client (libcurl)");

    Received received;
    received.max_bytes = max_bytes;
    char error_buffer[CURL_ERROR_SIZE] = {};
    // libcurl takes a timeout of 0 as no limit, so zero and negative values become 1 ms.
    long const timeout_ms = timeout.count() > 0 ? static_cast<long>(timeout.count()) : 1L;
    CURL* h = easy.get();
    curl.easy_setopt(h, CURLOPT_URL, url.c_str());
    curl.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http");
    curl.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(h, CURLOPT_TIMEOUT_MS, timeout_ms);
    curl.easy_setopt(h, CURLOPT_NOPROXY, "*");
    curl.easy_setopt(h, CURLOPT_WRITEFUNCTION, &on_body);
    curl.easy_setopt(h, CURLOPT_WRITEDATA, &received);
    curl.easy_setopt(h, CURLOPT_ERRORBUFFER, error_buffer);

    CURLcode const rc = curl.easy_perform(h);
    // Checked before rc, because the callback's refusal makes libcurl report only a general write
    // error.
    if (received.too_large)
        return fail("the reply is larger than " + std::to_string(max_bytes) + " bytes");
    if (rc != CURLE_OK)
        return fail(error_buffer[0] != '\0' ? std::string(error_buffer)
                                            : std::string(curl.easy_strerror(rc)));
    GetReply reply;
    // An error status such as 404 is still a successful result; the caller must look at status.
    curl.easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply.status);
    reply.body = std::move(received.body);
    return reply;
}

} // namespace quietpad::ai
