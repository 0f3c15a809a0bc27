/*
 * Tells the browsers where the native messaging host is by writing, updating and deleting one JSON
 * manifest per browser folder. Installing, uninstalling, refreshing and the installed check all
 * start from native_host_manifest_paths, so they work on the same set of files. Installing builds
 * each manifest anew with the extension id from the settings, while refreshing edits only the
 * program path of manifests that exist and creates none. Nothing is kept in memory between calls:
 * the files on disk are the only record.
 */
#include "capture/host_manifest.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "storage/settings.h"

#include <algorithm>

namespace quietpad::capture {

namespace {

// Chrome finds a host by this file name, so it has to match the manifest's "name" member:
// com.quietpad.native.json.
std::string manifest_file_name() {
    return std::string(kNativeHostName) + ".json";
}

} // namespace

bool is_extension_id(std::string_view id) {
    return id.size() == 32 && std::ranges::all_of(id, [](char c) { return c >= 'a' && c <= 'p'; });
}

Result<std::string> native_host_extension_id() {
    auto const stored = storage::settings::browser_extension_id();
    if (!stored)
        return std::string(kDefaultExtensionId);
    if (!is_extension_id(*stored))
        return fail("Invalid browser extension id: \"" + *stored + "\"");
    return *stored;
}

Result<std::vector<fs::path>> native_host_manifest_dirs() {
#ifdef __APPLE__
    auto const home = platform::home_dir();
    if (!home)
        return fail("Cannot resolve home directory");
    return std::vector<fs::path>{*home / "Library/Application Support/Google/Chrome" /
                                 "NativeMessagingHosts"};
#else
    // Chrome and Chromium both keep their per-user folders in the XDG configuration folder.
    auto const config = platform::config_dir();
    if (!config)
        return fail("Cannot resolve home directory");
    return std::vector<fs::path>{*config / "google-chrome/NativeMessagingHosts",
                                 *config / "chromium/NativeMessagingHosts"};
#endif
}

Result<fs::path> native_host_manifest_path() {
    auto const dirs = TRY(native_host_manifest_dirs());
    // On success the list is never empty: both platform branches name at least one folder,
    // Chrome's first.
    return dirs.front() / manifest_file_name();
}

Result<std::vector<fs::path>> native_host_manifest_paths() {
    auto dirs = TRY(native_host_manifest_dirs());
    for (auto& dir : dirs)
        dir /= manifest_file_name();
    return dirs;
}

Json native_host_manifest(const fs::path& executable, std::string_view extension_id) {
    Json manifest = Json::object();
    // The id is not checked here, so callers pass one that native_host_extension_id has accepted.
    // The closing slash belongs to the origin form Chrome expects.
    manifest["allowed_origins"] =
        Json::array({"chrome-extension://" + std::string(extension_id) + "/"});
    manifest["description"] = "Quietpad native messaging host";
    manifest["name"] = kNativeHostName;
    // The same text form that refresh_native_host_manifests compares with, so a freshly installed
    // manifest counts as current.
    manifest["path"] = platform::display(executable);
    manifest["type"] = "stdio";
    return manifest;
}

Result<void> install_native_host() {
    auto const executable = TRY(platform::executable_path());
    return install_native_host(executable);
}

Result<void> install_native_host(const fs::path& executable) {
    auto const paths = TRY(native_host_manifest_paths());
    // Paths and id are both settled before the first write, so an invalid id leaves existing
    // manifests as they were.
    auto const extension_id = TRY(native_host_extension_id());
    std::string const text = pretty_json(native_host_manifest(executable, extension_id));
    // The first failure ends the loop: manifests written before it stay, and later folders get
    // none.
    for (auto const& path : paths) {
        fs::path const folder = path.parent_path();
        if (folder.empty())
            return fail("Invalid native host manifest path");
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec)
            return fail(ec.message());
        TRY(platform::write_file_atomic(path, text));
    }
    return {};
}

Result<void> uninstall_native_host() {
    auto const paths = TRY(native_host_manifest_paths());
    std::optional<std::string> first_error;
    for (auto const& path : paths) {
        std::error_code ec;
        // A path whose status cannot be read also gives false here and is passed over without an
        // error.
        if (!fs::is_regular_file(path, ec))
            continue;
        fs::remove(path, ec);
        if (ec && !first_error)
            first_error = ec.message();
    }
    if (first_error)
        return fail(*first_error);
    return {};
}

Result<void> refresh_native_host_manifests(const fs::path& executable) {
    auto const paths = TRY(native_host_manifest_paths());
    std::string const wanted = platform::display(executable);
    std::string problems;
    for (auto const& path : paths) {
        std::error_code ec;
        if (!fs::is_regular_file(path, ec))
            continue;
        // Only the program's path changes: the allowed origins stay those the user installed.
        auto const text = platform::read_file(path);
        // A read error is carried over as a parse error, so one branch below reports both.
        auto manifest = text ? parse_json(*text) : Result<Json>(fail(text.error()));
        Result<void> rewritten;
        if (!manifest)
            rewritten = fail(manifest.error());
        else if (!manifest->is_object())
            rewritten = fail("not a JSON object");
        else if (auto it = manifest->find("path"); it != manifest->end() && *it == wanted)
            continue;
        else {
            (*manifest)["path"] = wanted;
            // A manifest that had no "path" member has gained one by now.
            rewritten = platform::write_file_atomic(path, pretty_json(*manifest));
        }
        if (!rewritten)
            problems += std::string(problems.empty() ? "" : "; ") + "Cannot update " +
                        platform::display(path) + ": " + rewritten.error();
    }
    if (!problems.empty())
        return fail(problems);
    return {};
}

// On Linux both the Chrome and the Chromium manifest must be there; one alone counts as not
// installed. The path and id inside are not looked at.
bool is_native_host_installed() {
    auto const paths = native_host_manifest_paths();
    if (!paths)
        return false;
    return std::ranges::all_of(*paths, [](const fs::path& path) {
        std::error_code ec;
        return fs::is_regular_file(path, ec);
    });
}

} // namespace quietpad::capture
