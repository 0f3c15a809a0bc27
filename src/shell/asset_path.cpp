/*
 * Turns a request path into a canonical file path or refuses it. The text is percent-decoded once,
 * has to form an absolute path, and is resolved on disk with links followed. Only then is it
 * compared with the allowed folders, resolved the same way, so a link that leads out of a folder
 * does not count as lying in it.
 */
#include "shell/asset_path.h"

#include <algorithm>
#include <iterator>
#include <system_error>

namespace quietpad::shell {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Compares whole components, not characters: "/a/bc" is not within "/a/b". Equal paths count as
// within. Both paths have to be normalised beforehand, because ".." is compared like any other
// component.
bool within(const fs::path& inner, const fs::path& outer) {
    auto [o, i] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    // A trailing separator gives an empty last component; it does not make a difference.
    return o == outer.end() || (std::next(o) == outer.end() && o->empty());
}

std::optional<fs::path> canonical_or_none(const fs::path& path) {
    std::error_code ec;
    auto result = fs::canonical(path, ec);
    if (ec)
        return std::nullopt;
    return result;
}

} // namespace

std::optional<std::string> percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Both digits must be there: "%4" has i + 2 equal to the size and fails, while "%2F"
            // gives 2 * 16 + 15 = 47, a "/".
            if (i + 2 >= text.size())
                return std::nullopt;
            int hi = hex_value(text[i + 1]);
            int lo = hex_value(text[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        if (c == '\0')
            return std::nullopt;
        out += c;
    }
    return out;
}

Result<fs::path> resolve_asset_path(std::string_view request_path,
                                    const std::vector<fs::path>& allowed) {
    auto decoded = percent_decode(request_path);
    if (!decoded)
        return fail(kAssetForbidden);
    // "qtpd-asset://localhost/%2Fhome%2F..." arrives as "/" followed by the encoded path.
    std::string_view text = *decoded;
    if (text.size() >= 2 && text[0] == '/' && text[1] == '/')
        text.remove_prefix(1);
    fs::path requested(text);
    if (!requested.is_absolute())
        return fail(kAssetForbidden);

    std::vector<fs::path> roots;
    // A folder that cannot be resolved, such as a deleted one, is left out and allows nothing.
    for (const auto& folder : allowed)
        if (auto root = canonical_or_none(folder))
            roots.push_back(*root);

    auto resolved = canonical_or_none(requested);
    if (!resolved) {
        // A missing path has no canonical form, so ".." is folded in the text alone: "/a/../b"
        // becomes "/b" and is not taken for something under "/a".
        auto lexical = requested.lexically_normal();
        for (const auto& root : roots)
            if (within(lexical, root))
                return fail(kAssetNotFound);
        return fail(kAssetForbidden);
    }
    std::error_code ec;
    if (!fs::is_regular_file(*resolved, ec))
        return fail(kAssetForbidden);
    for (const auto& root : roots)
        if (within(*resolved, root))
            return *resolved;
    return fail(kAssetForbidden);
}

} // namespace quietpad::shell
