#pragma once

#include <string_view>

namespace quietpad::shell {

/// The MIME type of a file by its extension (case-insensitive), "application/octet-stream" for
/// anything unknown. Text types carry "; charset=utf-8".
std::string_view content_type_for(std::string_view path);

} // namespace quietpad::shell
