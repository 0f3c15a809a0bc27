#include "platform/shared_library.h"

#include <dlfcn.h>

namespace quietpad::platform {

namespace {

// dlerror() answers the last failure once and then null, so it is read right after the call
// that failed; the fallback covers a loader that gives no reason.
std::string loader_error(const std::string& fallback) {
    const char* reason = ::dlerror();
    return reason != nullptr ? std::string(reason) : fallback;
}

} // namespace

Result<void*> open_library(const char* name) {
    // RTLD_LOCAL keeps the library's symbols out of the lookups of everything loaded later.
    void* library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return fail(loader_error(std::string("cannot open ") + name));
    return library;
}

void close_library(void* library) {
    if (library != nullptr)
        ::dlclose(library);
}

void* LibrarySymbols::address(const char* symbol) {
    ::dlerror();
    void* found = ::dlsym(m_library, symbol);
    if (found == nullptr && m_error.empty())
        m_error = loader_error(std::string("undefined symbol: ") + symbol);
    return found;
}

Result<void> LibrarySymbols::complete() const {
    if (!m_error.empty())
        return fail(m_error);
    return {};
}

} // namespace quietpad::platform
