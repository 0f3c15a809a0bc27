#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quietpad::capture {

/// A screenshot data URL taken apart.
struct ParsedScreenshot {
    std::string bytes;      ///< the decoded image
    std::string extension;  ///< "png", "jpg" or "webp"
    std::string base64;     ///< the payload exactly as received
    std::string media_type; ///< "image/png", "image/jpeg" or "image/webp"
};

/// Reads "data:<media type>[;params];base64,<payload>". Nothing unless the media type is exactly
/// "image/png", "image/jpeg" or "image/webp", the header holds "base64", and the payload is strict
/// standard base64 (see `platform::decode_base64`).
std::optional<ParsedScreenshot> parse_image_data_url(std::string_view text);

} // namespace quietpad::capture
