#pragma once

#include "platform/result.h"

#include <string>

namespace quietpad::platform {

/// Opens the shared library `name` (found as the loader finds a linked one) with every symbol
/// bound at once, so that a broken installation fails here instead of in the middle of a call.
/// Fails with the loader's text ("<name>: cannot open shared object file: …").
[[nodiscard]] Result<void*> open_library(const char* name);

/// Closes a library from `open_library` whose functions were never handed out.
void close_library(void* library);

/// Fills a table of functions from one library opened at run time: each `find` sets a function
/// pointer, and `complete` says once at the end whether every one was found.
class LibrarySymbols {
public:
    explicit LibrarySymbols(void* library) : m_library(library) {}

    /// Sets `out` to the function `symbol` of the library; null when the library lacks it.
    template <class Function> void find(const char* symbol, Function& out) {
        out = reinterpret_cast<Function>(address(symbol));
    }

    /// Succeeds when every `find` so far found its function; otherwise fails with the loader's
    /// text for the first one missing ("<library>: undefined symbol: <symbol>").
    [[nodiscard]] Result<void> complete() const;

private:
    void* address(const char* symbol);

    void* m_library;
    std::string m_error; ///< the first lookup's failure; empty while all were found
};

} // namespace quietpad::platform
