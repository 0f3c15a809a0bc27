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

/// True for Chrome's form of an extension id: exactly 32 letters "a" to "p".
bool is_extension_id(std::string_view id);

/// The extension id of the settings ("browserExtensionId"), or the built-in default when the
/// member is missing or not a text. Fails with "Invalid browser extension id: \"<id>\"" when the
/// member is a text of any other form, so a wildcard or a typo never reaches the manifest.
[[nodiscard]] Result<std::string> native_host_extension_id();

/// The folders the browsers read per-user host manifests from. Linux: Chrome's and Chromium's
/// ("google-chrome/NativeMessagingHosts" and "chromium/NativeMessagingHosts" in the per-user
/// configuration folder); macOS: Chrome's under "Library/Application Support". Fails with
/// "Cannot resolve home directory".
[[nodiscard]] Result<std::vector<fs::path>> native_host_manifest_dirs();

/// The manifest in the first (Chrome's) folder; errors as for `native_host_manifest_dirs`.
[[nodiscard]] Result<fs::path> native_host_manifest_path();

/// The manifest file in every folder of `native_host_manifest_dirs`.
[[nodiscard]] Result<std::vector<fs::path>> native_host_manifest_paths();

/// The manifest object: "allowed_origins" (the one origin of the extension), "description",
/// "name", "path" (the executable) and "type" "stdio".
Json native_host_manifest(const fs::path& executable, std::string_view extension_id);

/// Writes the manifest, pointing at the running executable, into every manifest folder (created
/// when missing), replacing earlier files. Fails with the text of the executable lookup, the
/// extension id, the folder creation or the write; "Invalid native host manifest path" when a
/// manifest path has no parent.
[[nodiscard]] Result<void> install_native_host();

/// As `install_native_host`, with the manifests pointing at `executable`.
[[nodiscard]] Result<void> install_native_host(const fs::path& executable);

/// Deletes every manifest that is a regular file; missing ones are fine. Every manifest is tried;
/// the first deletion error is returned as the system's text.
[[nodiscard]] Result<void> uninstall_native_host();

/// Points every manifest that exists at `executable` by rewriting its "path" (the other members
/// are kept); manifests already pointing there, and missing ones, are not touched. Every manifest
/// is tried; fails with one line, "Cannot update <path>: <error>" per manifest that could not be
/// read as a JSON object or written, joined by "; ", or the manifest folders' error.
[[nodiscard]] Result<void> refresh_native_host_manifests(const fs::path& executable);

/// True when every manifest path resolves and names an existing regular file.
bool is_native_host_installed();

} // namespace quietpad::capture
