#include "log/search.h"

#include "log/background_build.h"
#include "log/scan.h"
#include "storage/data_root.h"

#include <chrono>
#include <sys/stat.h>

namespace quietpad::log {

namespace {

ino_t inode_of(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// How long one search may spend bringing the index up to date before it answers from the files
// instead, where no background build runs in this process (the tool modes but the MCP server). A
// first build of years of log takes much longer: it goes on a batch of days with every search,
// newest days first, while the scan answers, so no search waits for all of it.
constexpr auto kRefreshBudget = std::chrono::milliseconds(250);

using Hits = std::vector<storage::SearchHit>;

/// The index's answer; none when the refresh stopped before the index was up to date.
Result<std::optional<Hits>> answer(LogIndex& index, const std::string& project,
                                   const std::string& needle, const RefreshPace& pace) {
    if (!TRY(index.refresh(project, pace)))
        return std::optional<Hits>();
    return std::optional<Hits>(TRY(index.search(project, needle, kMaxSearchHits)));
}

} // namespace

Result<LogIndex*> Searcher::index_for(const fs::path& root) {
    auto const file = TRY(index_file_for(root));
    // A file removed or replaced behind the open connection (by hand, or by another process that
    // started over) is opened anew, so the connection never reads a file nobody else sees.
    ino_t const inode = inode_of(file);
    bool const same =
        m_index && m_index->file() == file && m_index->root() == root && inode == m_inode;
    if (!same) {
        m_index.reset();
        m_index.emplace(TRY(LogIndex::open(file, root)));
        m_inode = inode_of(file);
    }
    return &*m_index;
}

Result<std::optional<Hits>> Searcher::indexed(const std::string& project, const std::string& query,
                                              RefreshPace pace) {
    auto const needle = TRY(fold_query(query));
    if (needle.empty())
        return std::optional<Hits>(Hits{});
    pace.ask_watch = m_ask;
    auto const root = TRY(storage::data_root());
    std::lock_guard lock(m_mutex);
    auto* index = TRY(index_for(root));
    auto hits = answer(*index, project, needle, pace);
    if (hits || !index->damaged())
        return hits;
    // Damage found while reading: start over from the files once.
    auto const file = index->file();
    m_index.reset();
    remove_index_file(file);
    index = TRY(index_for(root));
    return answer(*index, project, needle, pace);
}

Result<Hits> Searcher::index_search(const std::string& project, const std::string& query) {
    auto hits = TRY(indexed(project, query, RefreshPace{}));
    // Without a limit the index is always brought up to date first.
    if (!hits.has_value())
        return fail("Log index: not up to date");
    return std::move(hits.value());
}

Result<Hits> Searcher::search(const std::string& project, const std::string& query) {
    // The background build of this gate waits while the search runs.
    std::optional<BuildHold> turn;
    if (m_gate)
        turn.emplace(*m_gate);
    RefreshPace pace;
    if (m_gate && m_gate->running()) {
        // The build reads the days; this search reads only as many as a search reads while the
        // desktop runs (those changed since the last search), and the files answer otherwise.
        pace.most_days = kDaysPerBatch;
    } else {
        pace.go_on = [until = std::chrono::steady_clock::now() + kRefreshBudget] {
            return std::chrono::steady_clock::now() < until;
        };
    }
    auto hits = indexed(project, query, std::move(pace));
    if (hits && *hits)
        return std::move(**hits);
    return scan_search(project, query);
}

Result<Hits> search(const std::string& project, const std::string& query) {
    return Searcher().search(project, query);
}

Result<Hits> index_search(const std::string& project, const std::string& query) {
    return Searcher().index_search(project, query);
}

} // namespace quietpad::log
