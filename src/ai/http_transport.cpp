#include "ai/http_transport.h"

#include "ai/curl_library.h"
#include "ai/status_phrase.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <curl/curl.h>
#include <memory>
#include <string_view>

namespace quietpad::ai {
namespace {

bool is_2xx(long status) {
    return status >= 200 && status <= 299;
}

// What the callbacks learn while the transfer runs.
struct Transfer {
    std::string body;
    std::size_t max_body = 0;
    long pending_status = 0; // status line of the header block being read
    long status = 0;         // status of the final response once its headers are complete
    bool headers_done = false;
    bool rejected = false;  // final status outside 2xx: stopped before the body
    bool too_large = false; // body passed `max_body`: stopped
};

long parse_status_line(std::string_view line) {
    // "HTTP/1.1 503 Service Unavailable\r\n", "HTTP/2 200 \r\n"
    auto const space = line.find(' ');
    if (space == std::string_view::npos)
        return 0;
    long code = 0;
    int digits = 0;
    for (std::size_t i = space + 1; i < line.size() && digits < 3; ++i, ++digits) {
        char const c = line[i];
        if (c < '0' || c > '9')
            return 0;
        code = code * 10 + (c - '0');
    }
    return digits == 3 ? code : 0;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t const n = size * count;
    std::string_view const line(data, n);
    if (line.starts_with("HTTP/")) {
        t->pending_status = parse_status_line(line);
        t->headers_done = false;
    } else if (line == "\r\n" || line == "\n") {
        if (t->pending_status >= 100 && t->pending_status <= 199)
            return n; // an interim response; the real one follows
        t->status = t->pending_status;
        t->headers_done = true;
        if (!is_2xx(t->status)) {
            t->rejected = true;
            return 0; // the body of an error status is not read
        }
    }
    return n;
}

// libcurl calls this often while data moves and about once a second while it waits, so a
// cancelled request stops within a second even when the model has not begun to answer.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto const* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel->load() ? 1 : 0;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t const n = size * count;
    if (n > t->max_body - t->body.size()) {
        t->too_large = true;
        return 0;
    }
    t->body.append(data, n);
    return n;
}

// The library is loaded before any handle exists and never unloaded, so a deleter may look its
// function up when it runs.
struct EasyDeleter {
    void operator()(CURL* easy) const { curl_library()->easy_cleanup(easy); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_library()->url_cleanup(url); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_library()->slist_free_all(list); }
};

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The address as libcurl's URL handle, or why it is not a usable http(s) address. libcurl would
// guess "http://" for an address without a scheme; an address the user typed without one is
// refused instead, and any other scheme (file, ftp, …) must never be reached from a settings value.
std::expected<std::unique_ptr<CURLU, UrlDeleter>, std::string>
parse_address(const CurlLibrary& curl, const std::string& url) {
    if (url.find("://") == std::string::npos)
        return std::unexpected("invalid address \"" + url +
                               "\": no scheme (it must begin with http:// or https://)");
    std::unique_ptr<CURLU, UrlDeleter> handle(curl.url());
    if (!handle)
        return std::unexpected(std::string("out of memory"));
    CURLUcode const rc = curl.url_set(handle.get(), CURLUPART_URL, url.c_str(), 0);
    if (rc != CURLUE_OK)
        return std::unexpected("invalid address \"" + url + "\": " + curl.url_strerror(rc));
    char* scheme = nullptr;
    if (curl.url_get(handle.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || !scheme)
        return std::unexpected("invalid address \"" + url + "\": no scheme");
    std::string const name(scheme);
    curl.free(scheme);
    if (!iequals(name, "http") && !iequals(name, "https"))
        return std::unexpected("invalid address \"" + url + "\": unsupported scheme \"" + name +
                               "\" (only http and https)");
    return handle;
}

// Loopback addresses never go through a proxy: the model server runs on this machine. The
// user's own exceptions stay in force.
std::string no_proxy_list() {
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"NO_PROXY", "no_proxy"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            list += ",";
            list += value;
            break;
        }
    }
    return list;
}

} // namespace

std::expected<std::string, PostError> post_json(const std::string& url, const std::string& body,
                                                std::chrono::milliseconds timeout,
                                                std::size_t max_reply_bytes,
                                                const std::atomic<bool>* cancel) {
    auto const& library = curl_library();
    if (!library)
        return std::unexpected(PostError{PostFailure::client, library.error()});
    CurlLibrary const& curl = *library;
    std::unique_ptr<CURL, EasyDeleter> easy(curl.easy_init());
    if (!easy)
        return std::unexpected(
            PostError{PostFailure::client, "could not create the HTTP client (libcurl)"});

    auto address = parse_address(curl, url);
    if (!address)
        return std::unexpected(PostError{PostFailure::transport, std::move(address).error()});

    curl_slist* raw_headers = curl.slist_append(nullptr, "Content-Type: application/json");
    // libcurl would announce larger bodies with "Expect: 100-continue" and wait for a go-ahead
    // that some servers never send; the body goes out at once instead.
    if (raw_headers)
        raw_headers = curl.slist_append(raw_headers, "Expect:");
    std::unique_ptr<curl_slist, SlistDeleter> headers(raw_headers);
    if (!headers)
        return std::unexpected(
            PostError{PostFailure::client, "could not create the HTTP client (out of memory)"});

    Transfer transfer;
    transfer.max_body = max_reply_bytes;
    char error_buffer[CURL_ERROR_SIZE] = {};
    std::string const no_proxy = no_proxy_list();
    long const timeout_ms = timeout.count() > 0 ? static_cast<long>(timeout.count()) : 1L;

    CURL* h = easy.get();
    curl.easy_setopt(h, CURLOPT_CURLU, address->get());
    curl.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(h, CURLOPT_TIMEOUT_MS, timeout_ms);
    curl.easy_setopt(h, CURLOPT_NOPROXY, no_proxy.c_str());
    curl.easy_setopt(h, CURLOPT_POST, 1L);
    curl.easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
    curl.easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl.easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl.easy_setopt(h, CURLOPT_HEADERFUNCTION, &on_header);
    curl.easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    curl.easy_setopt(h, CURLOPT_WRITEFUNCTION, &on_body);
    curl.easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl.easy_setopt(h, CURLOPT_ERRORBUFFER, error_buffer);
    if (cancel) {
        curl.easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &on_progress);
        curl.easy_setopt(h, CURLOPT_XFERINFODATA, cancel);
        curl.easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }

    CURLcode const rc = curl.easy_perform(h);

    if (rc == CURLE_ABORTED_BY_CALLBACK)
        return std::unexpected(PostError{PostFailure::cancelled, "the request was cancelled"});

    if (transfer.rejected)
        return std::unexpected(PostError{PostFailure::status, http_status_text(transfer.status)});

    if (rc != CURLE_OK) {
        std::string text = error_buffer[0] != '\0' ? std::string(error_buffer)
                                                   : std::string(curl.easy_strerror(rc));
        if (!transfer.headers_done)
            return std::unexpected(PostError{PostFailure::transport, std::move(text)});
        if (transfer.too_large)
            text = "the reply is larger than " + std::to_string(max_reply_bytes) + " bytes";
        return std::unexpected(PostError{PostFailure::body, std::move(text)});
    }

    long status = transfer.status;
    if (!transfer.headers_done)
        curl.easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (!is_2xx(status))
        return std::unexpected(PostError{PostFailure::status, http_status_text(status)});
    return std::move(transfer.body);
}

} // namespace quietpad::ai
