#include "ai/curl_library.h"

#include "platform/shared_library.h"

#include <cstdlib>
#include <string>

// libcurl pulls in about thirty libraries (TLS, Kerberos, LDAP, SSH, RTMP, IDN, …) whose loading
// and symbol binding cost every process several times what the rest of its start costs, while
// most processes (the tool modes, the hooks' captures, a desktop without a model) never make an
// HTTP request. So the executable does not link libcurl: the first model call opens it here and
// the transport calls it through this table of the fifteen functions it uses. A table inside the
// transport is simpler than a loaded module of its own: no second build target or install rule,
// no path to find at run time (the loader finds libcurl as it would for a linked program), and
// the transport's code stays as it was apart from the calls' prefix.

namespace quietpad::ai {

Result<CurlLibrary> open_curl_library(const char* name) {
    auto const opened = platform::open_library(name);
    if (!opened)
        return fail(std::string("Cannot load the HTTP client library ") + name + ": " +
                    opened.error());
    platform::LibrarySymbols symbols(*opened);
    CurlLibrary lib{};
    symbols.find("curl_global_init", lib.global_init);
    symbols.find("curl_easy_init", lib.easy_init);
    symbols.find("curl_easy_setopt", lib.easy_setopt);
    symbols.find("curl_easy_perform", lib.easy_perform);
    symbols.find("curl_easy_getinfo", lib.easy_getinfo);
    symbols.find("curl_easy_strerror", lib.easy_strerror);
    symbols.find("curl_easy_cleanup", lib.easy_cleanup);
    symbols.find("curl_url", lib.url);
    symbols.find("curl_url_set", lib.url_set);
    symbols.find("curl_url_get", lib.url_get);
    symbols.find("curl_url_strerror", lib.url_strerror);
    symbols.find("curl_url_cleanup", lib.url_cleanup);
    symbols.find("curl_free", lib.free);
    symbols.find("curl_slist_append", lib.slist_append);
    symbols.find("curl_slist_free_all", lib.slist_free_all);
    if (auto const complete = symbols.complete(); !complete) {
        platform::close_library(*opened);
        return fail(std::string("Cannot load the HTTP client library ") + name + ": " +
                    complete.error());
    }
    // Never closed: libcurl's TLS libraries leave exit handlers behind that point into them.
    return lib;
}

const Result<CurlLibrary>& curl_library() {
    // A function-local static is initialised exactly once even when several threads make their
    // first model call at the same time; curl_global_init must run once, before any other call.
    // It is never destroyed, so a request still running on another thread while the process
    // exits keeps a valid table.
    static const Result<CurlLibrary>* library = new Result<CurlLibrary>([] {
        const char* name = std::getenv(kCurlLibraryVariable);
        auto lib = open_curl_library(name != nullptr && *name != '\0' ? name : kCurlLibraryName);
        if (lib)
            lib->global_init(CURL_GLOBAL_DEFAULT);
        return lib;
    }());
    return *library;
}

} // namespace quietpad::ai
