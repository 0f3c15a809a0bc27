#pragma once

#include "platform/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::shell {

namespace fs = std::filesystem;

/// The error of a request for a file that does not exist inside an allowed folder.
inline constexpr const char* kAssetNotFound = "Not found";
/// The error of every other refused request.
inline constexpr const char* kAssetForbidden = "Forbidden";

/// Percent-decodes text; none when an escape is malformed or decodes to a NUL byte.
std::optional<std::string> percent_decode(std::string_view text);

/// The file that a request path of the screenshot scheme names: the path is percent-decoded
/// (one leading "/" before an encoded absolute path is dropped), must be absolute, and is
/// canonicalised with links followed. Answers the canonical path only when it is a regular file
/// lying in one of the allowed folders (each canonicalised too); fails with `kAssetNotFound`
/// when it does not exist but would lie inside one, else with `kAssetForbidden`. Reads nothing
/// but folder entries.
[[nodiscard]] Result<fs::path> resolve_asset_path(std::string_view request_path,
                                                  const std::vector<fs::path>& allowed);

} // namespace quietpad::shell
