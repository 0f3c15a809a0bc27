/*
 * Splits an image data URL at its first comma, checks the header and decodes the payload. The
 * table ties each accepted media type to its file extension, and text that fails any check gives
 * nothing.
 */
#include "capture/data_url.h"

#include "platform/base64.h"

namespace quietpad::capture {

namespace {

struct ImageType {
    std::string_view media_type;
    std::string_view extension;
};

constexpr ImageType kImageTypes[] = {
    {"image/png", "png"},
    {"image/jpeg", "jpg"},
    {"image/webp", "webp"},
};

} // namespace

std::optional<ParsedScreenshot> parse_image_data_url(std::string_view text) {
    constexpr std::string_view kScheme = "data:";
    if (!text.starts_with(kScheme))
        return std::nullopt;
    text.remove_prefix(kScheme.size());
    auto const comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    std::string_view const header = text.substr(0, comma);
    std::string_view const payload = text.substr(comma + 1);
    // Without a semicolon find gives npos and the whole header is taken. For "image/png;base64"
    // the media type is "image/png".
    std::string_view const media_type = header.substr(0, header.find(';'));
    if (header.find("base64") == std::string_view::npos)
        return std::nullopt;

    for (auto const& type : kImageTypes) {
        // The comparison is exact and case-sensitive, so "image/PNG" matches no row and falls
        // through to the final return.
        if (media_type != type.media_type)
            continue;
        auto bytes = platform::decode_base64(payload);
        if (!bytes)
            return std::nullopt;
        return ParsedScreenshot{std::move(*bytes), std::string(type.extension),
                                std::string(payload), std::string(type.media_type)};
    }
    return std::nullopt;
}

} // namespace quietpad::capture
