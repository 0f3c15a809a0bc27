#pragma once

#include "platform/result.h"
#include "storage/records.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace quietpad::log {

/// At most this many hits come back from a search.
inline constexpr std::size_t kMaxSearchHits = 100;

/// What a search looks for: the query trimmed and lower-cased in full Unicode (ICU, root
/// locale). Fails only when ICU is needed and cannot be loaded.
[[nodiscard]] Result<std::string> fold_query(std::string_view query);

/// The text a search looks in, written over `out`: the title, the tag and the summary, one line
/// break between each (so a query can span them, title first, as the review view shows them).
void searched_text_into(const storage::SessionEntry& entry, std::string& out);

/// The searched text of the entry lower-cased as the query is, so that a query is found in an
/// entry exactly when `fold_query(query)` is a substring of this.
[[nodiscard]] Result<std::string> folded_text(const storage::SessionEntry& entry);

} // namespace quietpad::log
