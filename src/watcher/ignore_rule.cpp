/*
 * Judges a path by its text alone, without looking at the disk.
 */
#include "watcher/ignore_rule.h"

#include "platform/paths.h"

#include <string>

namespace quietpad::watcher {

bool is_ignored_path(const std::filesystem::path& path) {
    std::string const text = platform::display(path);
    for (std::string_view word : kIgnoredWords) {
        // Case matters: "Target/app" holds no listed word.
        if (text.find(word) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace quietpad::watcher
