/*
 * Picks a MIME type from the last extension of the path's file name, lower-cased and looked up in
 * a fixed table. The file is not opened, and the returned view refers to string literals, so it
 * outlives the path passed in.
 */
#include "shell/content_type.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace quietpad::shell {

std::string_view content_type_for(std::string_view path) {
    struct Type {
        std::string_view extension, type;
    };
    static constexpr Type kTypes[] = {
        {"html", "text/html; charset=utf-8"},
        {"js", "text/javascript; charset=utf-8"},
        {"mjs", "text/javascript; charset=utf-8"},
        {"css", "text/css; charset=utf-8"},
        {"json", "application/json"},
        {"map", "application/json"},
        {"txt", "text/plain; charset=utf-8"},
        {"svg", "image/svg+xml"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"ico", "image/x-icon"},
        {"woff", "font/woff"},
        {"woff2", "font/woff2"},
    };
    auto slash = path.rfind('/');
    // Cutting off the folders first keeps their dots out of the search: "/v1.2/readme" has no
    // extension.
    auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = name.rfind('.');
    // A leading dot marks a hidden file, not an extension, so ".json" gets the fallback type.
    if (dot == std::string_view::npos || dot == 0)
        return "application/octet-stream";
    std::string extension(name.substr(dot + 1));
    // std::tolower is undefined for negative characters, hence the unsigned parameter.
    std::ranges::transform(extension, extension.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& t : kTypes)
        if (t.extension == extension)
            return t.type;
    return "application/octet-stream";
}

} // namespace quietpad::shell
