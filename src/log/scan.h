#pragma once

#include "platform/result.h"
#include "storage/records.h"

#include <string>
#include <vector>

namespace quietpad::log {

/// The search without the index: every entry file of the project read and matched. Entries whose
/// title, tag or summary hold the query (trimmed, full Unicode lower case), newest first: newest
/// day, within it the last session, within that the last entry written; at most kMaxSearchHits.
/// A blank query reads nothing.
[[nodiscard]] Result<std::vector<storage::SearchHit>> scan_search(const std::string& project,
                                                                  const std::string& query);

} // namespace quietpad::log
