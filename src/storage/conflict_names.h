#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quietpad::storage {

/// What a sync engine added to a file's name when it kept both sides of a change made on two
/// machines at once, and the name the file had before.
struct ConflictName {
    /// The name both machines wrote, such as "tasks.json".
    std::string original;
    /// The engine's addition as it stands in the name, such as
    /// ".sync-conflict-20260704-101500-ABCDEFG" (Syncthing), " (laptop's conflicted copy
    /// 2026-07-04)" (Dropbox) or " (conflicted copy 2026-07-04 101500)" (Nextcloud).
    std::string marker;
};

/// The conflict copy's parts when `file_name` is one, in the naming of Syncthing, Dropbox or
/// Nextcloud; none for any other name. The marker always sits just before the extension.
std::optional<ConflictName> conflict_name(std::string_view file_name);

} // namespace quietpad::storage
