#include "ai/curl_library.h"

#include <cstdlib>
#include <dlfcn.h>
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
namespace {

std::string load_error(const char* name) {
    const char* reason = dlerror();
    return std::string("Cannot load the HTTP client library ") + name + ": " +
           (reason != nullptr ? reason : "unknown error");
}

template <class Function> bool resolve(void* handle, const char* symbol, Function& out) {
    out = reinterpret_cast<Function>(dlsym(handle, symbol));
    return out != nullptr;
}

} // namespace

Result<CurlLibrary> open_curl_library(const char* name) {
    // RTLD_NOW binds every function of libcurl and its libraries here, so a broken installation
    // fails in this one place with the loader's text instead of ending the process mid-request.
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return fail(load_error(name));
    CurlLibrary lib{};
    bool const complete = resolve(handle, "curl_global_init", lib.global_init) &&
                          resolve(handle, "curl_easy_init", lib.easy_init) &&
                          resolve(handle, "curl_easy_setopt", lib.easy_setopt) &&
                          resolve(handle, "curl_easy_perform", lib.easy_perform) &&
                          resolve(handle, "curl_easy_getinfo", lib.easy_getinfo) &&
                          resolve(handle, "curl_easy_strerror", lib.easy_strerror) &&
                          resolve(handle, "curl_easy_cleanup", lib.easy_cleanup) &&
                          resolve(handle, "curl_url", lib.url) &&
                          resolve(handle, "curl_url_set", lib.url_set) &&
                          resolve(handle, "curl_url_get", lib.url_get) &&
                          resolve(handle, "curl_url_strerror", lib.url_strerror) &&
                          resolve(handle, "curl_url_cleanup", lib.url_cleanup) &&
                          resolve(handle, "curl_free", lib.free) &&
                          resolve(handle, "curl_slist_append", lib.slist_append) &&
                          resolve(handle, "curl_slist_free_all", lib.slist_free_all);
    if (!complete) {
        std::string error = load_error(name);
        dlclose(handle);
        return fail(std::move(error));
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
