#pragma once

#include "log/query.h"
#include "platform/result.h"
#include "storage/records.h"

#include <string>
#include <vector>

namespace quietpad::log {

/// The review view's search: entries whose title, tag or summary hold the query (trimmed, full
/// Unicode lower case), newest first: newest day, within it the last session, within that the
/// last entry written; at most kMaxSearchHits. A blank query reads nothing. Answered from the
/// index in the cache folder, checked against the folders first; from the files themselves, with
/// the same answer, when the index cannot answer (it cannot be written, say) or is still being
/// built: by a background build of this process (see background_build.h), or else by the
/// searches themselves, each adding a quarter of a second's worth of days to it.
[[nodiscard]] Result<std::vector<storage::SearchHit>> search(const std::string& project,
                                                             const std::string& query);

/// The same search answered from the index only: an error where `search` would read the files.
/// A missing, damaged or foreign index is started over and filled first.
[[nodiscard]] Result<std::vector<storage::SearchHit>> index_search(const std::string& project,
                                                                   const std::string& query);

} // namespace quietpad::log
