#pragma once

#include "platform/json.h"
#include "platform/result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::capture {

namespace fs = std::filesystem;

/// The name the extension connects to.
inline constexpr std::string_view kNativeHostName = "com.quietpad.native";

/// The extension id used when the settings name none: the id of the extension in extension/,
/// fixed by the public key in its manifest.json.
inline constexpr std::string_view kDefaultExtensionId = "bbofhegacigdpmpdpplkegbicfglibph";

/// Firefox's id of the same extension (browser_specific_settings.gecko.id in its manifest.json).
inline constexpr std::string_view kFirefoxAddonId = "quietpad@quietpad.app";

/// The file name every browser looks for: the host name and ".json".
std::string host_manifest_file_name();

/// True for Chrome's form of an extension id: exactly 32 letters "a" to "p".
bool is_extension_id(std::string_view id);

/// The extension id of the settings ("browserExtensionId"), or the built-in default when the
/// member is missing or not a text. Fails with "Invalid browser extension id: \"<id>\"" when the
/// member is a text of any other form, so a wildcard or a typo never reaches the manifest.
[[nodiscard]] Result<std::string> native_host_extension_id();

/// The two forms of host manifest: Chrome's family lists "allowed_origins", Firefox
/// "allowed_extensions".
enum class HostForm { chrome, firefox };

/// A browser Quietpad registers its host with, and where it keeps its files.
struct Browser {
    std::string_view id;   ///< "firefox", "chrome", "chromium", "brave", "edge", "vivaldi"
    std::string_view name; ///< "Firefox", "Google Chrome", …
    HostForm form;
    /// The browser's own folders; one holding anything but the host folder means it has run.
    std::vector<fs::path> profiles;
    fs::path user_dir; ///< the per-user host manifest folder
    /// The folder the browser reads system-wide manifests from; empty where that is not known.
    fs::path system_dir;
    /// Written by an install even before the browser has run (Chrome and Chromium).
    bool always = false;
    /// Snap and Flatpak copies of the browser: a kind ("Snap", "Flatpak") and the folder that
    /// exists once one has run.
    std::vector<std::pair<std::string_view, fs::path>> sandboxed;
};

/// Every supported browser, in the order the settings list them, with its folders under the
/// user's home and its system folder under `system_root`. Linux: Firefox (its manifest folder
/// "~/.mozilla/native-messaging-hosts"; its profiles in "~/.mozilla/firefox" or, for a profile
/// made by a newer Firefox, "mozilla/firefox" in the configuration folder), then Chrome,
/// Chromium, Brave, Edge and Vivaldi (their folders in the configuration folder); macOS: Chrome.
/// Fails with "Cannot resolve home directory".
[[nodiscard]] Result<std::vector<Browser>> supported_browsers(const fs::path& system_root = "/");

/// True when one of the browser's profile folders holds anything but its host manifest folder.
bool has_run(const Browser& browser);

/// The kind ("Snap", "Flatpak") of a sandboxed copy of the browser that has run; "" for none.
std::string_view sandboxed_copy(const Browser& browser);

/// The browser's per-user manifest file.
fs::path user_manifest(const Browser& browser);
/// The browser's system-wide manifest file; empty when its system folder is not known.
fs::path system_manifest(const Browser& browser);

/// Chrome's form: "allowed_origins" (the one origin of the extension), "description", "name",
/// "path" (the executable) and "type" "stdio".
Json native_host_manifest(const fs::path& executable, std::string_view extension_id);

/// Firefox's form: "allowed_extensions" (the add-on's id), then the members of Chrome's form.
Json firefox_host_manifest(const fs::path& executable);

/// The manifest of the browser's form.
Json host_manifest_for(const Browser& browser, const fs::path& executable,
                       std::string_view extension_id);

/// The browsers an install writes for: those that have run, and Chrome and Chromium.
[[nodiscard]] Result<std::vector<Browser>> install_targets();

/// The per-user manifest of every install target.
[[nodiscard]] Result<std::vector<fs::path>> native_host_manifest_paths();

/// Writes the manifest of each install target's form, pointing at the running executable, into
/// its per-user folder (created when missing), replacing earlier files. Fails with the text of
/// the executable lookup, the extension id, the folder creation or the write; "Invalid native
/// host manifest path" when a manifest path has no parent.
[[nodiscard]] Result<void> install_native_host();

/// As `install_native_host`, with the manifests pointing at `executable`.
[[nodiscard]] Result<void> install_native_host(const fs::path& executable);

/// Deletes the per-user manifest of every supported browser, run or not, that is a regular file;
/// missing ones are fine. Every manifest is tried; the first deletion error is returned as the
/// system's text.
[[nodiscard]] Result<void> uninstall_native_host();

/// Points every per-user manifest that exists at `executable` by rewriting its "path" (the other
/// members are kept); manifests already pointing there, and missing ones, are not touched. Once
/// one exists, a browser that has run since and has none gets its own. Every manifest is tried;
/// fails with one line, "Cannot update <path>: <error>" per manifest that could not be read as a
/// JSON object or written, joined by "; ", or the folders' error.
[[nodiscard]] Result<void> refresh_native_host_manifests(const fs::path& executable);

/// True when the per-user manifest of every install target is an existing regular file.
bool is_native_host_installed();

/// Where a browser finds the host: its per-user manifest, the package's system-wide one, or
/// none.
enum class HostPlace { user, system, none };

/// One browser as the settings and the doctor show it.
struct BrowserHost {
    Browser browser;
    bool found = false;       ///< it has run on this machine
    std::string_view sandbox; ///< "Snap", "Flatpak" or ""
    HostPlace host = HostPlace::none;
    fs::path manifest; ///< the manifest it reads (empty for none)
};

/// Every supported browser with its state; system manifests under `system_root`.
[[nodiscard]] Result<std::vector<BrowserHost>> browser_hosts(const fs::path& system_root = "/");

/// {"id", "name", "form" ("chrome" or "firefox"), "found", "sandbox", "host" ("user", "system"
/// or "none"), "manifest"} of one browser.
OrderedJson browser_host_json(const BrowserHost& state);

} // namespace quietpad::capture
