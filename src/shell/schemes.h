#pragma once

#include <filesystem>
#include <mutex>
#include <vector>
#include <webkit2/webkit2.h>

namespace quietpad::shell {

namespace fs = std::filesystem;

/// The scheme that serves the page stored in the program.
inline constexpr const char* kPageScheme = "quietpad";
/// The page's address; everything else is refused as a navigation target.
inline constexpr const char* kPageUrl = "quietpad://app/index.html";
/// The page's origin, the one origin allowed to fetch screenshots.
inline constexpr const char* kPageOrigin = "quietpad://app";
/// The scheme that serves files of the allowed folders (screenshots).
inline constexpr const char* kAssetScheme = "qtpd-asset";
/// The Content-Security-Policy sent with every file of the page: scripts and styles only from
/// the page's own files (no inline script, no eval), images also from the screenshot scheme.
inline constexpr const char* kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; "
    "img-src 'self' qtpd-asset: data: blob:; font-src 'self'; connect-src 'self' qtpd-asset:; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'; object-src 'none'";

/// The folders whose files the screenshot scheme serves, with everything below them. Safe to use
/// from any thread.
class AllowedFolders {
public:
    /// Adds a folder (kept as given; canonicalised at every request, so it may appear later).
    void add(const fs::path& folder);
    /// A copy of the list.
    std::vector<fs::path> list() const;

private:
    mutable std::mutex m_mutex;
    std::vector<fs::path> m_folders;
};

/// Registers the page scheme and the screenshot scheme on the context, before its first load,
/// and marks both secure and CORS-enabled. `allowed` must outlive the context.
void register_schemes(WebKitWebContext* context, AllowedFolders& allowed);

} // namespace quietpad::shell
