/*
 * Registers the program with browsers as a native messaging host by writing, updating, deleting
 * and looking up JSON manifests. All of it starts from the table supported_browsers builds: each
 * Browser carries its folders and manifest form, and the other functions derive paths and contents
 * from that. Installing covers the filtered list of install_targets, while uninstalling,
 * refreshing and reporting walk the whole table. Nothing is cached, so each call looks at the disk
 * again. Only per-user manifests are written or removed; system-wide ones are just looked up.
 */
#include "capture/host_manifest.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "storage/settings.h"

#include <algorithm>

namespace quietpad::capture {

namespace {

// Follows symbolic links, so a link to a file counts as one. With the error code, a missing path
// or a failed lookup is false instead of an exception.
bool is_regular(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

/// Browsers that run as a Snap keep their files in ~/snap/<name>, as a Flatpak in
/// ~/.var/app/<application id>.
std::vector<std::pair<std::string_view, fs::path>>
sandboxes(const fs::path& home, std::string_view snap, std::string_view flatpak) {
    std::vector<std::pair<std::string_view, fs::path>> out;
    // An empty name means there is no Snap to look for. Without this test the path would be ~/snap
    // itself, which other programs' Snaps share.
    if (!snap.empty())
        out.emplace_back("Snap", home / "snap" / snap);
    out.emplace_back("Flatpak", home / ".var/app" / flatpak);
    return out;
}

Result<void> write_manifest(const fs::path& path, const std::string& text) {
    fs::path const folder = path.parent_path();
    if (folder.empty())
        return fail("Invalid native host manifest path");
    std::error_code ec;
    // A folder that already exists is no error. The whole chain is made, since a browser that has
    // never run may have none of it.
    fs::create_directories(folder, ec);
    if (ec)
        return fail(ec.message());
    return platform::write_file_atomic(path, text);
}

} // namespace

std::string host_manifest_file_name() {
    return std::string(kNativeHostName) + ".json";
}

bool is_extension_id(std::string_view id) {
    // The length is tested too because all_of holds for an empty text. "*" fails both tests, 31
    // valid letters only the first.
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

Result<std::vector<Browser>> supported_browsers(const fs::path& system_root) {
    auto const home = platform::home_dir();
    auto const config = platform::config_dir();
    if (!home || !config)
        return fail("Cannot resolve home directory");
#ifdef __APPLE__
    (void)system_root;
    fs::path const chrome = *home / "Library/Application Support/Google/Chrome";
    return std::vector<Browser>{{"chrome",
                                 "Google Chrome",
                                 HostForm::chrome,
                                 {chrome},
                                 chrome / "NativeMessagingHosts",
                                 "/Library/Google/Chrome/NativeMessagingHosts",
                                 true,
                                 {}}};
#else
    // Only system folders hang off system_root; per-user ones come from the real home and
    // configuration folders whatever root is passed.
    fs::path const etc = system_root / "etc";
    // Chrome's family: the user data folder in the configuration folder, the manifests in its
    // NativeMessagingHosts; system-wide Chromium reads /etc/chromium, Chrome and Edge their
    // folders in /etc/opt (Brave's and Vivaldi's are not known).
    auto chromium_family = [&](std::string_view id, std::string_view name, const fs::path& folder,
                               fs::path system_dir, bool always, std::string_view snap,
                               std::string_view flatpak) {
        // Members are set by position, so they must follow the order of Browser's fields. With
        // ~/.config as the configuration folder, "BraveSoftware/Brave-Browser" gives the profile
        // ~/.config/BraveSoftware/Brave-Browser and the manifest folder NativeMessagingHosts
        // inside it.
        return Browser{id,
                       name,
                       HostForm::chrome,
                       {*config / folder},
                       *config / folder / "NativeMessagingHosts",
                       std::move(system_dir),
                       always,
                       sandboxes(*home, snap, flatpak)};
    };
    std::vector<Browser> browsers;
    // Firefox reads per-user manifests from ~/.mozilla whichever folder holds its profiles.
    browsers.push_back({"firefox",
                        "Firefox",
                        HostForm::firefox,
                        {*home / ".mozilla/firefox", *config / "mozilla/firefox"},
                        *home / ".mozilla/native-messaging-hosts",
                        system_root / "usr/lib/mozilla/native-messaging-hosts",
                        false,
                        sandboxes(*home, "firefox", "org.mozilla.firefox")});
    browsers.push_back(chromium_family("chrome", "Google Chrome", "google-chrome",
                                       etc / "opt/chrome/native-messaging-hosts", true, "",
                                       "com.google.Chrome"));
    browsers.push_back(chromium_family("chromium", "Chromium", "chromium",
                                       etc / "chromium/native-messaging-hosts", true, "chromium",
                                       "org.chromium.Chromium"));
    // The empty system folder makes system_manifest answer an empty path, so browser_hosts looks
    // for a per-user manifest only.
    browsers.push_back(chromium_family("brave", "Brave", "BraveSoftware/Brave-Browser", {}, false,
                                       "brave", "com.brave.Browser"));
    browsers.push_back(chromium_family("edge", "Microsoft Edge", "microsoft-edge",
                                       etc / "opt/edge/native-messaging-hosts", false, "",
                                       "com.microsoft.Edge"));
    browsers.push_back(chromium_family("vivaldi", "Vivaldi", "vivaldi", {}, false, "vivaldi",
                                       "com.vivaldi.Vivaldi"));
    return browsers;
#endif
}

bool has_run(const Browser& browser) {
    for (auto const& profile : browser.profiles) {
        std::error_code ec;
        // A folder that is missing or cannot be read on ends its own loop, and the next profile is
        // still tried. In Chrome's family user_dir is built from the same base as the profile, so
        // comparing the plain paths is enough: a folder holding just NativeMessagingHosts gives
        // false, one that also holds Default gives true.
        for (fs::directory_iterator it(profile, ec), end; !ec && it != end; it.increment(ec))
            // An install of the host makes its folder inside Chrome's family's: that alone is
            // no sign of the browser.
            if (it->path() != browser.user_dir)
                return true;
    }
    return false;
}

// The first existing folder wins, so "Snap" is the answer when both copies are there. The view
// points at a literal from sandboxes and outlives the browser.
std::string_view sandboxed_copy(const Browser& browser) {
    for (auto const& [kind, folder] : browser.sandboxed) {
        std::error_code ec;
        if (fs::is_directory(folder, ec))
            return kind;
    }
    return "";
}

fs::path user_manifest(const Browser& browser) {
    return browser.user_dir / host_manifest_file_name();
}

fs::path system_manifest(const Browser& browser) {
    // Joining the file name to an empty folder would give a relative path, looked up in the
    // working directory.
    if (browser.system_dir.empty())
        return {};
    return browser.system_dir / host_manifest_file_name();
}

Json native_host_manifest(const fs::path& executable, std::string_view extension_id) {
    Json manifest = Json::object();
    // The origin must end in a slash for the browser to match it. The id goes in unchecked, so
    // callers pass one that native_host_extension_id has accepted.
    manifest["allowed_origins"] =
        Json::array({"chrome-extension://" + std::string(extension_id) + "/"});
    manifest["description"] = "Quietpad native messaging host";
    manifest["name"] = kNativeHostName;
    manifest["path"] = platform::display(executable);
    manifest["type"] = "stdio";
    return manifest;
}

Json firefox_host_manifest(const fs::path& executable) {
    Json manifest = Json::object();
    manifest["allowed_extensions"] = Json::array({kFirefoxAddonId});
    manifest["description"] = "Quietpad native messaging host";
    manifest["name"] = kNativeHostName;
    manifest["path"] = platform::display(executable);
    manifest["type"] = "stdio";
    return manifest;
}

Json host_manifest_for(const Browser& browser, const fs::path& executable,
                       std::string_view extension_id) {
    return browser.form == HostForm::firefox ? firefox_host_manifest(executable)
                                             : native_host_manifest(executable, extension_id);
}

Result<std::vector<Browser>> install_targets() {
    auto browsers = TRY(supported_browsers());
    // The list can grow between calls, once another browser has been started.
    std::erase_if(browsers,
                  [](const Browser& browser) { return !browser.always && !has_run(browser); });
    return browsers;
}

Result<std::vector<fs::path>> native_host_manifest_paths() {
    auto const targets = TRY(install_targets());
    std::vector<fs::path> paths;
    paths.reserve(targets.size());
    for (auto const& browser : targets)
        paths.push_back(user_manifest(browser));
    return paths;
}

Result<void> install_native_host() {
    auto const executable = TRY(platform::executable_path());
    return install_native_host(executable);
}

Result<void> install_native_host(const fs::path& executable) {
    // Both lookups come before the first write, so an invalid extension id leaves the disk as it
    // was. After that the first failing write ends the loop: manifests already written stay, and
    // later browsers are not reached.
    auto const targets = TRY(install_targets());
    auto const extension_id = TRY(native_host_extension_id());
    for (auto const& browser : targets)
        TRY(write_manifest(user_manifest(browser),
                           pretty_json(host_manifest_for(browser, executable, extension_id))));
    return {};
}

Result<void> uninstall_native_host() {
    // Walks the full table, not install_targets: a browser whose profile folder is gone would drop
    // out of the targets and keep its manifest.
    auto const browsers = TRY(supported_browsers());
    std::optional<std::string> first_error;
    for (auto const& browser : browsers) {
        auto const path = user_manifest(browser);
        if (!is_regular(path))
            continue;
        std::error_code ec;
        fs::remove(path, ec);
        if (ec && !first_error)
            first_error = ec.message();
    }
    if (first_error)
        return fail(*first_error);
    return {};
}

Result<void> refresh_native_host_manifests(const fs::path& executable) {
    auto const browsers = TRY(supported_browsers());
    // Must be the same text form the manifests are written with, or the comparison below would not
    // recognise a current path.
    std::string const wanted = platform::display(executable);
    std::string problems;
    auto problem = [&](const fs::path& path, const std::string& error) {
        problems += std::string(problems.empty() ? "" : "; ") + "Cannot update " +
                    platform::display(path) + ": " + error;
    };
    bool any = false;
    for (auto const& browser : browsers) {
        auto const path = user_manifest(browser);
        if (!is_regular(path))
            continue;
        // Set before the file is read, so even an unreadable manifest counts as the user's choice.
        // With no manifest at all it stays false and nothing is written, which keeps a refresh
        // from installing the host unasked or bringing it back after an uninstall.
        any = true;
        // Only the program's path changes: the allowed callers stay those the user installed.
        auto const text = platform::read_file(path);
        // A read error is carried on as if parsing had failed, so one branch reports both. Below,
        // a "path" that is missing, not a text or different leads to a rewrite.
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
            rewritten = platform::write_file_atomic(path, pretty_json(*manifest));
        }
        if (!rewritten)
            problem(path, rewritten.error());
    }
    // The user chose to have the host: a browser first run since then gets it too.
    if (any) {
        // Kept as a result instead of returned at once: the paths above are already updated, and a
        // bad id matters only if a browser below needs a new manifest.
        auto const extension_id = native_host_extension_id();
        for (auto const& browser : browsers) {
            auto const path = user_manifest(browser);
            // Unlike an install, this asks for has_run even of Chrome and Chromium. Whatever
            // already lies at the path, including a manifest reported above, is left alone.
            if (!has_run(browser) || fs::exists(path))
                continue;
            auto const written =
                extension_id
                    ? write_manifest(
                          path, pretty_json(host_manifest_for(browser, executable, *extension_id)))
                    : Result<void>(fail(extension_id.error()));
            if (!written)
                problem(path, written.error());
        }
    }
    if (!problems.empty())
        return fail(problems);
    return {};
}

bool is_native_host_installed() {
    auto const paths = native_host_manifest_paths();
    // False as well when the folders cannot be resolved. The targets hold at least Chrome, so
    // all_of never passes on an empty list. A browser first run after the install turns the answer
    // to false until it gets a manifest.
    return paths && std::ranges::all_of(*paths, is_regular);
}

Result<std::vector<BrowserHost>> browser_hosts(const fs::path& system_root) {
    auto const browsers = TRY(supported_browsers(system_root));
    std::vector<BrowserHost> states;
    for (auto const& browser : browsers) {
        BrowserHost state{browser, has_run(browser), sandboxed_copy(browser), HostPlace::none, {}};
        // The per-user manifest is tested first and hides a system-wide one. When neither exists,
        // the state keeps HostPlace::none and an empty path.
        if (is_regular(user_manifest(browser))) {
            state.host = HostPlace::user;
            state.manifest = user_manifest(browser);
        } else if (!browser.system_dir.empty() && is_regular(system_manifest(browser))) {
            state.host = HostPlace::system;
            state.manifest = system_manifest(browser);
        }
        states.push_back(std::move(state));
    }
    return states;
}

OrderedJson browser_host_json(const BrowserHost& state) {
    OrderedJson out = OrderedJson::object();
    out["id"] = state.browser.id;
    out["name"] = state.browser.name;
    out["form"] = state.browser.form == HostForm::firefox ? "firefox" : "chrome";
    out["found"] = state.found;
    out["sandbox"] = state.sandbox;
    out["host"] = state.host == HostPlace::user     ? "user"
                  : state.host == HostPlace::system ? "system"
                                                    : "none";
    out["manifest"] = state.manifest.empty() ? std::string() : platform::display(state.manifest);
    return out;
}

} // namespace quietpad::capture
