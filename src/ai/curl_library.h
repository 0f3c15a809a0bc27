#pragma once

#include "platform/result.h"

#include <curl/curl.h>

namespace quietpad::ai {

/// The libcurl functions the HTTP transport calls, resolved from the library at run time.
struct CurlLibrary {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_url) url;
    decltype(&::curl_url_set) url_set;
    decltype(&::curl_url_get) url_get;
    decltype(&::curl_url_strerror) url_strerror;
    decltype(&::curl_url_cleanup) url_cleanup;
    decltype(&::curl_free) free;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
};

/// The file the HTTP client library is loaded from on the first model call.
inline constexpr const char* kCurlLibraryName = "libcurl.so.4";

/// The environment variable that names another file to load instead of kCurlLibraryName. Unset
/// in normal use; the tests set it to a missing name to see how a model call fails without the
/// library.
inline constexpr const char* kCurlLibraryVariable = "QUIETPAD_LIBCURL";

/// Opens the library `name` (a file name the dynamic loader searches for, or a path) and resolves
/// every function of CurlLibrary from it; the library stays loaded for the life of the process.
/// Fails with "Cannot load the HTTP client library <name>: " and the loader's text when the file
/// cannot be loaded or lacks one of the functions.
[[nodiscard]] Result<CurlLibrary> open_curl_library(const char* name);

/// The process's HTTP client library: opened on the first call (kCurlLibraryName, or the file
/// kCurlLibraryVariable names) and initialised with curl_global_init once; every later call
/// answers the same, including the same error. Safe to call from several threads at once.
[[nodiscard]] const Result<CurlLibrary>& curl_library();

} // namespace quietpad::ai
