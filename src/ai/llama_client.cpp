#include "ai/llama_client.h"

#include "platform/json.h"

#include <cctype>
#include <cstdlib>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace quietpad::ai {
namespace {

constexpr std::string_view kCompletionsPath = "/v1/chat/completions";
constexpr std::string_view kDecodePrefix = "error decoding response body: ";
constexpr std::string_view kReachPrefix = "could not reach local model server: ";

// --- the reply -----------------------------------------------------------------------------

// nlohmann's messages begin "[json.exception.parse_error.101] "; the bracketed id says nothing
// to a person reading a log entry.
std::string without_exception_id(std::string_view what) {
    if (!what.empty() && what.front() == '[') {
        auto const close = what.find("] ");
        if (close != std::string_view::npos)
            what.remove_prefix(close + 2);
    }
    return std::string(what);
}

std::string decode_failure(std::string_view detail) {
    return std::string(kDecodePrefix) + std::string(detail);
}

std::string wrong_type(std::string_view where, const Json& value, std::string_view expected) {
    return decode_failure("invalid type at `" + std::string(where) + "`: " + value.type_name() +
                          ", expected " + std::string(expected));
}

std::string missing(std::string_view field, std::string_view where) {
    std::string text = "missing field `" + std::string(field) + "`";
    if (!where.empty())
        text += " in `" + std::string(where) + "`";
    return decode_failure(text);
}

// --- the transfer --------------------------------------------------------------------------

void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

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

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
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
// guess "http://" for an address without a scheme; the Part wants that refused, and any other
// scheme (file, ftp, …) must never be reached from a settings value.
std::expected<std::unique_ptr<CURLU, UrlDeleter>, std::string>
parse_address(const std::string& url) {
    if (url.find("://") == std::string::npos)
        return std::unexpected("invalid address \"" + url +
                               "\": no scheme (it must begin with http:// or https://)");
    std::unique_ptr<CURLU, UrlDeleter> handle(curl_url());
    if (!handle)
        return std::unexpected(std::string("out of memory"));
    CURLUcode const rc = curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0);
    if (rc != CURLUE_OK)
        return std::unexpected("invalid address \"" + url + "\": " + curl_url_strerror(rc));
    char* scheme = nullptr;
    if (curl_url_get(handle.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || !scheme)
        return std::unexpected("invalid address \"" + url + "\": no scheme");
    std::string const name(scheme);
    curl_free(scheme);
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

std::string chat_completions_url(std::string_view endpoint) {
    while (endpoint.ends_with('/'))
        endpoint.remove_suffix(1);
    std::string url(endpoint);
    url += kCompletionsPath;
    return url;
}

std::string chat_request_body(std::string_view model, std::string_view system,
                              std::string_view user, bool json_mode) {
    // Json keeps members sorted by name, which is the order the Part asks for.
    Json body = Json::object();
    body["model"] = std::string(model);
    body["messages"] = Json::array({
        Json{{"role", "system"}, {"content", std::string(system)}},
        Json{{"role", "user"}, {"content", std::string(user)}},
    });
    body["temperature"] = 0.2;
    if (json_mode)
        body["response_format"] = Json{{"type", "json_object"}};
    return body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string http_status_text(long status) {
    const char* reason = nullptr;
    switch (status) {
    case 100:
        reason = "Continue";
        break;
    case 101:
        reason = "Switching Protocols";
        break;
    case 102:
        reason = "Processing";
        break;
    case 103:
        reason = "Early Hints";
        break;
    case 200:
        reason = "OK";
        break;
    case 201:
        reason = "Created";
        break;
    case 202:
        reason = "Accepted";
        break;
    case 203:
        reason = "Non-Authoritative Information";
        break;
    case 204:
        reason = "No Content";
        break;
    case 205:
        reason = "Reset Content";
        break;
    case 206:
        reason = "Partial Content";
        break;
    case 207:
        reason = "Multi-Status";
        break;
    case 208:
        reason = "Already Reported";
        break;
    case 226:
        reason = "IM Used";
        break;
    case 300:
        reason = "Multiple Choices";
        break;
    case 301:
        reason = "Moved Permanently";
        break;
    case 302:
        reason = "Found";
        break;
    case 303:
        reason = "See Other";
        break;
    case 304:
        reason = "Not Modified";
        break;
    case 305:
        reason = "Use Proxy";
        break;
    case 307:
        reason = "Temporary Redirect";
        break;
    case 308:
        reason = "Permanent Redirect";
        break;
    case 400:
        reason = "Bad Request";
        break;
    case 401:
        reason = "Unauthorized";
        break;
    case 402:
        reason = "Payment Required";
        break;
    case 403:
        reason = "Forbidden";
        break;
    case 404:
        reason = "Not Found";
        break;
    case 405:
        reason = "Method Not Allowed";
        break;
    case 406:
        reason = "Not Acceptable";
        break;
    case 407:
        reason = "Proxy Authentication Required";
        break;
    case 408:
        reason = "Request Timeout";
        break;
    case 409:
        reason = "Conflict";
        break;
    case 410:
        reason = "Gone";
        break;
    case 411:
        reason = "Length Required";
        break;
    case 412:
        reason = "Precondition Failed";
        break;
    case 413:
        reason = "Content Too Large";
        break;
    case 414:
        reason = "URI Too Long";
        break;
    case 415:
        reason = "Unsupported Media Type";
        break;
    case 416:
        reason = "Range Not Satisfiable";
        break;
    case 417:
        reason = "Expectation Failed";
        break;
    case 421:
        reason = "Misdirected Request";
        break;
    case 422:
        reason = "Unprocessable Content";
        break;
    case 423:
        reason = "Locked";
        break;
    case 424:
        reason = "Failed Dependency";
        break;
    case 425:
        reason = "Too Early";
        break;
    case 426:
        reason = "Upgrade Required";
        break;
    case 428:
        reason = "Precondition Required";
        break;
    case 429:
        reason = "Too Many Requests";
        break;
    case 431:
        reason = "Request Header Fields Too Large";
        break;
    case 451:
        reason = "Unavailable For Legal Reasons";
        break;
    case 500:
        reason = "Internal Server Error";
        break;
    case 501:
        reason = "Not Implemented";
        break;
    case 502:
        reason = "Bad Gateway";
        break;
    case 503:
        reason = "Service Unavailable";
        break;
    case 504:
        reason = "Gateway Timeout";
        break;
    case 505:
        reason = "HTTP Version Not Supported";
        break;
    case 506:
        reason = "Variant Also Negotiates";
        break;
    case 507:
        reason = "Insufficient Storage";
        break;
    case 508:
        reason = "Loop Detected";
        break;
    case 510:
        reason = "Not Extended";
        break;
    case 511:
        reason = "Network Authentication Required";
        break;
    default:
        break;
    }
    std::string text = std::to_string(status);
    if (reason) {
        text += ' ';
        text += reason;
    }
    return text;
}

Result<std::vector<std::string>> decode_chat_reply(std::string_view body) {
    Json reply;
    try {
        reply = Json::parse(body);
    } catch (const Json::exception& e) {
        return fail(decode_failure(without_exception_id(e.what())));
    }
    if (!reply.is_object())
        return fail(decode_failure(std::string("invalid type: ") + reply.type_name() +
                                   ", expected a chat completion object"));
    auto const choices = reply.find("choices");
    if (choices == reply.end())
        return fail(missing("choices", ""));
    if (!choices->is_array())
        return fail(wrong_type("choices", *choices, "an array"));

    std::vector<std::string> contents;
    contents.reserve(choices->size());
    for (std::size_t i = 0; i < choices->size(); ++i) {
        std::string const where = "choices[" + std::to_string(i) + "]";
        const Json& choice = (*choices)[i];
        if (!choice.is_object())
            return fail(wrong_type(where, choice, "an object"));
        auto const message = choice.find("message");
        if (message == choice.end())
            return fail(missing("message", where));
        if (!message->is_object())
            return fail(wrong_type(where + ".message", *message, "an object"));
        auto const content = message->find("content");
        if (content == message->end())
            return fail(missing("content", where + ".message"));
        if (!content->is_string())
            return fail(wrong_type(where + ".message.content", *content, "a string"));
        contents.push_back(content->get<std::string>());
    }
    return contents;
}

namespace detail {

std::expected<std::string, PostError> post_json(const std::string& url, const std::string& body,
                                                std::chrono::milliseconds timeout,
                                                std::size_t max_reply_bytes) {
    init_curl_once();
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy)
        return std::unexpected(
            PostError{PostFailure::client, "could not create the HTTP client (libcurl)"});

    auto address = parse_address(url);
    if (!address)
        return std::unexpected(PostError{PostFailure::transport, std::move(address).error()});

    curl_slist* raw_headers = curl_slist_append(nullptr, "Content-Type: application/json");
    // libcurl would announce larger bodies with "Expect: 100-continue" and wait for a go-ahead
    // that some servers never send; the body goes out at once instead.
    if (raw_headers)
        raw_headers = curl_slist_append(raw_headers, "Expect:");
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
    curl_easy_setopt(h, CURLOPT_CURLU, address->get());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, timeout_ms);
    curl_easy_setopt(h, CURLOPT_NOPROXY, no_proxy.c_str());
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &on_header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &on_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_buffer);

    CURLcode const rc = curl_easy_perform(h);

    if (transfer.rejected)
        return std::unexpected(PostError{PostFailure::status, http_status_text(transfer.status)});

    if (rc != CURLE_OK) {
        std::string text = error_buffer[0] != '\0' ? std::string(error_buffer)
                                                   : std::string(curl_easy_strerror(rc));
        if (!transfer.headers_done)
            return std::unexpected(PostError{PostFailure::transport, std::move(text)});
        if (transfer.too_large)
            text = "the reply is larger than " + std::to_string(max_reply_bytes) + " bytes";
        return std::unexpected(PostError{PostFailure::body, std::move(text)});
    }

    long status = transfer.status;
    if (!transfer.headers_done)
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (!is_2xx(status))
        return std::unexpected(PostError{PostFailure::status, http_status_text(status)});
    return std::move(transfer.body);
}

} // namespace detail

Result<std::string> call_llama_cpp(const AiConfig& config, std::string_view system,
                                   std::string_view user, bool json_mode,
                                   const CallOptions& options) {
    std::string const url = chat_completions_url(config.endpoint);
    std::string const body = chat_request_body(config.model, system, user, json_mode);
    auto reply = detail::post_json(url, body, options.timeout.value_or(kTextRequestTimeout),
                                   options.max_reply_bytes);
    if (!reply) {
        auto& error = reply.error();
        switch (error.kind) {
        case detail::PostFailure::client:
            return fail(std::move(error.text));
        case detail::PostFailure::transport:
            return fail(std::string(kReachPrefix) + error.text);
        case detail::PostFailure::status:
            return fail("local model server returned " + error.text);
        case detail::PostFailure::body:
            return fail(decode_failure(error.text));
        }
    }
    auto contents = decode_chat_reply(*reply);
    if (!contents)
        return fail(std::move(contents).error());
    if (contents->empty())
        return fail("local model server returned no choices");
    return std::move(contents->front());
}

} // namespace quietpad::ai
