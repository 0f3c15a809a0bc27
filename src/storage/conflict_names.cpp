#include "storage/conflict_names.h"

namespace quietpad::storage {

std::optional<ConflictName> conflict_name(std::string_view file_name) {
    // The engines put their addition between the name's stem and its extension. A name without
    // an extension keeps its marker at the end.
    auto const dot = file_name.rfind('.');
    std::string_view const extension =
        dot == std::string_view::npos || dot == 0 ? std::string_view{} : file_name.substr(dot);
    std::string_view const stem = file_name.substr(0, file_name.size() - extension.size());

    // Syncthing: "NAME.sync-conflict-YYYYMMDD-HHMMSS-DEVICE.EXT".
    constexpr std::string_view kSyncthing = ".sync-conflict-";
    if (auto const at = stem.find(kSyncthing); at != std::string_view::npos && at > 0) {
        return ConflictName{std::string(stem.substr(0, at)) + std::string(extension),
                            std::string(stem.substr(at))};
    }
    // Dropbox: "NAME (HOST's conflicted copy YYYY-MM-DD).EXT"; Nextcloud: "NAME (conflicted copy
    // YYYY-MM-DD HHMMSS).EXT". Both may add a counter inside the brackets; the bracket that
    // holds "conflicted copy" is the last one opened before it.
    constexpr std::string_view kCopy = "conflicted copy";
    auto const copy = stem.rfind(kCopy);
    if (copy == std::string_view::npos || !stem.ends_with(')'))
        return std::nullopt;
    auto const open = stem.rfind(" (", copy);
    if (open == std::string_view::npos || open == 0)
        return std::nullopt;
    return ConflictName{std::string(stem.substr(0, open)) + std::string(extension),
                        std::string(stem.substr(open))};
}

} // namespace quietpad::storage
