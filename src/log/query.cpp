/*
 * Lower-cases the query and an entry's searched text through the same function, so the two compare
 * byte by byte; only the query is trimmed, and a failed lower-casing passes through.
 */
#include "log/query.h"

#include "platform/text.h"

namespace quietpad::log {

Result<std::string> fold_query(std::string_view query) {
    return platform::to_lower(platform::trim(query));
}

void searched_text_into(const storage::SessionEntry& entry, std::string& out) {
    out.clear();
    out += entry.title;
    out += '\n';
    out += entry.tag;
    out += '\n';
    out += entry.summary;
}

Result<std::string> folded_text(const storage::SessionEntry& entry) {
    std::string text;
    searched_text_into(entry, text);
    return platform::to_lower(text);
}

} // namespace quietpad::log
