/*
 * Answers WebKit's requests for two custom schemes, one from files built into the program and one
 * from disk, limited to a shared folder list. Registration binds a handler to each scheme, and
 * both handlers end every request through the same response builder, which finishes it once. The
 * disk handler copies the folder list anew for each request, so a folder added later counts from
 * the next request on without registering again.
 */
#include "shell/schemes.h"

#include "platform/files.h"
#include "platform/gptr.h"
#include "shell/asset_path.h"
#include "shell/content_type.h"
#include "shell/page_files.h"

#include <string>
#include <utility>

namespace quietpad::shell {

namespace {

using Headers = std::initializer_list<std::pair<const char*, const char*>>;

// Only borrows `body`: the stream takes its own reference, so callers drop theirs as soon as this
// returns.
void respond(WebKitURISchemeRequest* request, guint status, std::string_view type, GBytes* body,
             Headers headers) {
    platform::GPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(body));
    platform::GPtr<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(body))));
    webkit_uri_scheme_response_set_status(response.get(), status, nullptr);
    std::string content_type(type);
    webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
    SoupMessageHeaders* soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // Setting the headers replaces the content type given above, and with "nosniff" a style
    // sheet without its type is dropped, so the type is one of the headers too.
    soup_message_headers_append(soup_headers, "Content-Type", content_type.c_str());
    soup_message_headers_append(soup_headers, "X-Content-Type-Options", "nosniff");
    soup_message_headers_append(soup_headers, "Cache-Control", "no-store");
    for (const auto& [name, value] : headers)
        soup_message_headers_append(soup_headers, name, value);
    // This call takes ownership of the headers, so they are not freed here.
    webkit_uri_scheme_response_set_http_headers(response.get(), soup_headers);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// The text is wrapped without copying and must outlive the response, as literals and constants do.
void respond_text(WebKitURISchemeRequest* request, guint status, const char* text,
                  Headers headers) {
    GBytes* body = g_bytes_new_static(text, std::char_traits<char>::length(text));
    respond(request, status, "text/plain; charset=utf-8", body, headers);
    g_bytes_unref(body);
}

void serve_page(WebKitURISchemeRequest* request, gpointer) {
    const PageFile* file = nullptr;
    if (std::string_view(webkit_uri_scheme_request_get_uri(request)).starts_with(kPageOrigin))
        file = find_page_file(webkit_uri_scheme_request_get_path(request));
    if (!file) {
        respond_text(request, 404, "Not found",
                     {{"Content-Security-Policy", kContentSecurityPolicy}});
        return;
    }
    GBytes* body = g_bytes_new_static(file->data, file->size);
    respond(request, 200, content_type_for(file->path), body,
            {{"Content-Security-Policy", kContentSecurityPolicy}});
    g_bytes_unref(body);
}

// A served file must never run as a document, whatever its content: the response is sandboxed
// and may only be read by the page's own origin.
constexpr Headers kAssetHeaders = {
    {"Content-Security-Policy", "default-src 'none'; sandbox"},
    {"Access-Control-Allow-Origin", kPageOrigin},
};

void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
    auto* allowed = static_cast<AllowedFolders*>(data);
    auto path = resolve_asset_path(webkit_uri_scheme_request_get_path(request), allowed->list());
    if (!path) {
        // Any failure other than kAssetNotFound answers 403, and the body is one of two fixed
        // texts.
        bool missing = path.error() == kAssetNotFound;
        respond_text(request, missing ? 404 : 403, missing ? kAssetNotFound : kAssetForbidden,
                     kAssetHeaders);
        return;
    }
    auto bytes = platform::read_file(*path);
    // A file that resolved but cannot be read, for example one deleted in between, answers 404
    // like a missing one.
    if (!bytes) {
        respond_text(request, 404, kAssetNotFound, kAssetHeaders);
        return;
    }
    // WebKit may read the stream after this function returns, so the contents move into a heap
    // string that is deleted with the last reference to the bytes. The data pointer is taken after
    // the move, because a short string keeps its characters inside the object itself.
    auto* owned = new std::string(std::move(*bytes));
    GBytes* body = g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); },
        owned);
    respond(request, 200, content_type_for(path->string()), body, kAssetHeaders);
    g_bytes_unref(body);
}

} // namespace

// Duplicates are found by comparing paths as written, without touching the disk: "/a/b" and
// "/a/./b" are both kept.
void AllowedFolders::add(const fs::path& folder) {
    std::lock_guard lock(m_mutex);
    for (const auto& known : m_folders)
        if (known == folder)
            return;
    m_folders.push_back(folder);
}

// Copying under the lock lets a request resolve its path without blocking `add`.
std::vector<fs::path> AllowedFolders::list() const {
    std::lock_guard lock(m_mutex);
    return m_folders;
}

void register_schemes(WebKitWebContext* context, AllowedFolders& allowed) {
    webkit_web_context_register_uri_scheme(context, kPageScheme, serve_page, nullptr, nullptr);
    webkit_web_context_register_uri_scheme(context, kAssetScheme, serve_asset, &allowed, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    for (const char* scheme : {kPageScheme, kAssetScheme}) {
        webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
    }
}

} // namespace quietpad::shell
