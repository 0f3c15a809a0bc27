// Screenshot data URLs and the strict base64 decoder under them. A plain encoder of the
// target's own checks both directions: strict decoding accepts exactly one text per byte
// string, so whatever decodes must be what the encoder makes of the result.

#include "ai/screenshot.h"
#include "capture/data_url.h"
#include "fuzz_support.h"
#include "platform/base64.h"

#include <array>

namespace {

using namespace quietpad;

std::string encode_base64(std::string_view bytes) {
    constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::size_t const n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k)
            group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

struct ImageType {
    std::string_view media_type;
    std::string_view extension;
};

constexpr std::array<ImageType, 3> kImageTypes{{
    {"image/png", "png"},
    {"image/jpeg", "jpg"},
    {"image/webp", "webp"},
}};

void check_base64(std::string_view text) {
    if (auto const bytes = platform::decode_base64(text))
        FUZZ_CHECK(encode_base64(*bytes) == text);
    FUZZ_CHECK(platform::decode_base64(encode_base64(text)) == text);
}

void check_data_url(std::string_view text) {
    auto const parsed = capture::parse_image_data_url(text);
    if (parsed) {
        FUZZ_CHECK(text.starts_with("data:"));
        std::size_t const comma = text.find(',');
        FUZZ_CHECK(comma != std::string_view::npos);
        std::string_view const header = text.substr(5, comma - 5);
        FUZZ_CHECK(parsed->base64 == text.substr(comma + 1));
        FUZZ_CHECK(encode_base64(parsed->bytes) == parsed->base64);
        FUZZ_CHECK(header.find("base64") != std::string_view::npos);
        FUZZ_CHECK(header.substr(0, header.find(';')) == parsed->media_type);
        bool known = false;
        for (auto const& type : kImageTypes)
            known |= type.media_type == parsed->media_type && type.extension == parsed->extension;
        FUZZ_CHECK(known);

        // The URL the description request sends reads back as the same screenshot.
        auto const again = capture::parse_image_data_url(
            ai::screenshot_data_url(parsed->media_type, parsed->base64));
        FUZZ_CHECK(again && again->bytes == parsed->bytes && again->base64 == parsed->base64 &&
                   again->media_type == parsed->media_type &&
                   again->extension == parsed->extension);
    }

    // The input as the image of each accepted type.
    std::string const payload = encode_base64(text);
    for (auto const& type : kImageTypes) {
        auto const url = capture::parse_image_data_url("data:" + std::string(type.media_type) +
                                                       ";base64," + payload);
        FUZZ_CHECK(url && url->bytes == text && url->extension == type.extension);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto const text = fuzz::as_text(data, size);
    check_base64(text);
    check_data_url(text);
    return 0;
}
