/*
 * Keeps two maps in step, so events resolve by descriptor and folders by path. Several descriptors
 * may name one folder, but the path map holds only the latest, so a path entry is removed only by
 * the descriptor it names.
 */
#include "watcher/watch_table.h"

#include "platform/paths.h"

namespace quietpad::watcher {

void WatchTable::insert(int wd, const std::filesystem::path& folder) {
    // If 5 moves from /r/a to /r/b, the /r/a entry goes, unless another descriptor has taken it.
    if (auto old = m_by_wd.find(wd); old != m_by_wd.end()) {
        if (auto by_path = m_by_path.find(old->second);
            by_path != m_by_path.end() && by_path->second == wd)
            m_by_path.erase(by_path);
    }
    // A folder replaced by a new one of the same name is a new inode with a new descriptor;
    // the old descriptor stays findable by number until its IN_IGNORED arrives.
    m_by_wd[wd] = folder;
    m_by_path[folder] = wd;
}

// The pointer refers into the table: erasing `wd` invalidates it, and inserting `wd` again changes
// the path it shows.
const std::filesystem::path* WatchTable::folder_of(int wd) const {
    auto it = m_by_wd.find(wd);
    return it == m_by_wd.end() ? nullptr : &it->second;
}

std::optional<int> WatchTable::wd_of(const std::filesystem::path& folder) const {
    auto it = m_by_path.find(folder);
    if (it == m_by_path.end())
        return std::nullopt;
    return it->second;
}

void WatchTable::erase(int wd) {
    auto it = m_by_wd.find(wd);
    if (it == m_by_wd.end())
        return;
    if (auto by_path = m_by_path.find(it->second);
        by_path != m_by_path.end() && by_path->second == wd)
        m_by_path.erase(by_path);
    m_by_wd.erase(it);
}

std::vector<int> WatchTable::erase_subtree(const std::filesystem::path& folder) {
    std::vector<int> removed;
    // Works even when `folder` itself has no entry.
    auto it = m_by_path.lower_bound(folder);
    while (it != m_by_path.end() && platform::is_within(it->first, folder)) {
        removed.push_back(it->second);
        m_by_wd.erase(it->second);
        it = m_by_path.erase(it);
    }
    return removed;
}

// Returns a copy, so `rescan` can erase entries while looping over it.
std::vector<int> WatchTable::descriptors() const {
    std::vector<int> out;
    out.reserve(m_by_wd.size());
    for (auto const& [wd, folder] : m_by_wd)
        out.push_back(wd);
    return out;
}

} // namespace quietpad::watcher
