#include "log/search.h"

#include "log/index.h"
#include "log/scan.h"
#include "storage/data_root.h"

#include <mutex>
#include <optional>
#include <sys/stat.h>

namespace quietpad::log {

namespace {

// One connection per process, kept open between searches, so a search pays for the check of the
// folders and its query, not for opening the file. Searches of one process take turns on it;
// other processes share the file through SQLite's locks.
std::mutex g_mutex;
std::optional<LogIndex> g_index;
ino_t g_inode = 0;

ino_t inode_of(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

Result<LogIndex*> index_for(const fs::path& root) {
    auto const file = TRY(index_file_for(root));
    // A file removed or replaced behind the open connection (by hand, or by another process that
    // started over) is opened anew, so the connection never reads a file nobody else sees.
    ino_t const inode = inode_of(file);
    bool const same =
        g_index && g_index->file() == file && g_index->root() == root && inode == g_inode;
    if (!same) {
        g_index.reset();
        g_index.emplace(TRY(LogIndex::open(file, root)));
        g_inode = inode_of(file);
    }
    return &*g_index;
}

Result<std::vector<storage::SearchHit>> answer(LogIndex& index, const std::string& project,
                                               const std::string& needle) {
    TRY(index.refresh(project));
    return index.search(project, needle, kMaxSearchHits);
}

} // namespace

Result<std::vector<storage::SearchHit>> index_search(const std::string& project,
                                                     const std::string& query) {
    auto const needle = TRY(fold_query(query));
    if (needle.empty())
        return std::vector<storage::SearchHit>{};
    auto const root = TRY(storage::data_root());
    std::lock_guard lock(g_mutex);
    auto* index = TRY(index_for(root));
    auto hits = answer(*index, project, needle);
    if (hits || !index->damaged())
        return hits;
    // Damage found while reading: start over from the files once.
    auto const file = index->file();
    g_index.reset();
    remove_index_file(file);
    index = TRY(index_for(root));
    return answer(*index, project, needle);
}

Result<std::vector<storage::SearchHit>> search(const std::string& project,
                                               const std::string& query) {
    auto hits = index_search(project, query);
    if (hits)
        return hits;
    return scan_search(project, query);
}

} // namespace quietpad::log
