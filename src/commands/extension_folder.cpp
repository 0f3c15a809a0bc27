/*
 * Finds the browser extension's folder and its Firefox package for the running executable. Each
 * lookup builds an ordered candidate list from paths alone, then probes the disk and takes the
 * first hit, so an installed copy wins over the source or build tree. The two getters join these
 * steps and turn an empty result into an error text.
 */
#include "commands/extension_folder.h"

#include "platform/paths.h"

namespace quietpad::commands {

std::vector<fs::path> extension_folder_candidates(const fs::path& executable,
                                                  const fs::path& source_dir) {
    // Two parent steps drop the file name and its folder: /usr/bin/quietpad gives /usr, so the
    // first candidate is /usr/share/quietpad/extension.
    return {executable.parent_path().parent_path() / "share/quietpad/extension",
            source_dir / "extension"};
}

std::optional<fs::path> first_extension_folder(const std::vector<fs::path>& candidates) {
    for (auto const& folder : candidates) {
        std::error_code ec;
        // With the error code overload, a candidate that cannot be read counts as absent and the
        // search goes on instead of throwing.
        if (fs::is_regular_file(folder / "manifest.json", ec))
            return folder;
    }
    return std::nullopt;
}

Result<std::string> get_extension_folder() {
    auto const executable = TRY(platform::executable_path());
    // A program run from its build tree has no share/ folder; the source tree it was built from
    // holds the extension then.
    auto const folder =
        first_extension_folder(extension_folder_candidates(executable, QUIETPAD_SOURCE_DIR));
    if (!folder)
        return fail("Browser extension folder not found");
    return platform::display(*folder);
}

std::vector<fs::path> extension_package_candidates(const fs::path& executable,
                                                   const fs::path& build_dir) {
    return {executable.parent_path().parent_path() / "share/quietpad" / kExtensionPackageName,
            build_dir / kExtensionPackageName};
}

std::optional<fs::path> first_extension_package(const std::vector<fs::path>& candidates) {
    for (auto const& package : candidates) {
        std::error_code ec;
        if (fs::is_regular_file(package, ec))
            return package;
    }
    return std::nullopt;
}

Result<std::string> get_extension_package() {
    auto const executable = TRY(platform::executable_path());
    auto const package =
        first_extension_package(extension_package_candidates(executable, QUIETPAD_BINARY_DIR));
    if (!package)
        return fail("Firefox package of the extension not found");
    return platform::display(*package);
}

} // namespace quietpad::commands
