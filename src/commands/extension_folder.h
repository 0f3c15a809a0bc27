#pragma once

#include "platform/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::commands {

namespace fs = std::filesystem;

/// Where the browser extension's folder may be, in the order to look: `<prefix>/share/quietpad/
/// extension` beside an executable installed as `<prefix>/bin/quietpad`, then `extension` in the
/// source tree the program was built from.
std::vector<fs::path> extension_folder_candidates(const fs::path& executable,
                                                  const fs::path& source_dir);

/// The first candidate that is a folder holding "manifest.json"; nothing when none is.
std::optional<fs::path> first_extension_folder(const std::vector<fs::path>& candidates);

/// "get_extension_folder": the absolute path of the extension folder for the running executable.
/// Fails with the text of the executable lookup, or with "Browser extension folder not found".
[[nodiscard]] Result<std::string> get_extension_folder();

/// The Firefox package of the extension (the folder zipped as an add-on), named beside the folder.
inline constexpr std::string_view kExtensionPackageName = "quietpad.xpi";

/// Where the Firefox package may be, in the order to look: `<prefix>/share/quietpad/quietpad.xpi`
/// beside an executable installed as `<prefix>/bin/quietpad`, then the build tree's, where the
/// build makes it.
std::vector<fs::path> extension_package_candidates(const fs::path& executable,
                                                   const fs::path& build_dir);

/// The first candidate that is a regular file; nothing when none is.
std::optional<fs::path> first_extension_package(const std::vector<fs::path>& candidates);

/// "get_extension_package": the absolute path of the Firefox package for the running executable.
/// Fails with the text of the executable lookup, or with "Firefox package of the extension not
/// found".
[[nodiscard]] Result<std::string> get_extension_package();

} // namespace quietpad::commands
