#pragma once

#include "log/background_build.h"
#include "log/index.h"
#include "log/query.h"
#include "platform/result.h"
#include "storage/records.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quietpad::log {

/// How a search asks the desktop's watch of its own process about the data root given (see
/// `RefreshPace::ask_watch`); empty: over the socket beside the index, when a desktop listens
/// there.
using AskWatch =
    std::function<std::optional<WatchAnswer>(const fs::path& root, const WatchQuestion&)>;

/// The review view's search, with its connection to the index kept open between searches, so
/// that a search pays for the check of the folders and its query, not for opening the file.
/// Searches of one searcher take turns on it; other processes share the file through SQLite's
/// locks. Thread-safe.
class Searcher {
public:
    /// `gate` is shared with the process's background build, when it has one (see
    /// background_build.h); `ask` reaches the watch of this process, when it has one.
    explicit Searcher(BuildGate* gate = nullptr, AskWatch ask = {})
        : m_gate(gate), m_ask(std::move(ask)) {}

    /// Entries whose title, tag or summary hold the query (trimmed, full Unicode lower case),
    /// newest first: newest day, within it the last session, within that the last entry
    /// written; at most kMaxSearchHits. A blank query reads nothing. Answered from the index in
    /// the cache folder, checked against the folders first; from the files themselves, with the
    /// same answer, when the index cannot answer (it cannot be written, say) or is still being
    /// built: by a background build of the same gate (see background_build.h), or else by the
    /// searches themselves, each adding a quarter of a second's worth of days to it.
    [[nodiscard]] Result<std::vector<storage::SearchHit>> search(const std::string& project,
                                                                 const std::string& query);

    /// The same search answered from the index only: an error where `search` would read the
    /// files. A missing, damaged or foreign index is started over and filled first.
    [[nodiscard]] Result<std::vector<storage::SearchHit>> index_search(const std::string& project,
                                                                       const std::string& query);

private:
    using Hits = std::vector<storage::SearchHit>;
    [[nodiscard]] Result<LogIndex*> index_for(const std::filesystem::path& root);
    [[nodiscard]] Result<std::optional<Hits>> indexed(const std::string& project,
                                                      const std::string& query, RefreshPace pace);

    BuildGate* const m_gate;
    AskWatch const m_ask;
    std::mutex m_mutex;
    std::optional<LogIndex> m_index;
    ino_t m_inode = 0;
};

/// One search with a searcher of its own (the index opened for it): `Searcher::search`.
[[nodiscard]] Result<std::vector<storage::SearchHit>> search(const std::string& project,
                                                             const std::string& query);

/// One search from the index only, with a searcher of its own: `Searcher::index_search`.
[[nodiscard]] Result<std::vector<storage::SearchHit>> index_search(const std::string& project,
                                                                   const std::string& query);

} // namespace quietpad::log
