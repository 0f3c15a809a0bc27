#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quietpad::watcher {

/// The folders a notifier watches: watch descriptor to absolute path and back. Plain
/// bookkeeping; it makes no system calls.
class WatchTable {
public:
    /// Records that `wd` watches `folder`. A descriptor already known under another path (its
    /// folder was moved) takes the new path.
    void insert(int wd, const std::filesystem::path& folder);

    /// The folder watched by `wd`; null for a descriptor not (or no longer) in the table.
    const std::filesystem::path* folder_of(int wd) const;

    /// The descriptor watching exactly `folder`; none when it is not watched.
    std::optional<int> wd_of(const std::filesystem::path& folder) const;

    /// Forgets one descriptor. A path since taken by another descriptor keeps that one.
    void erase(int wd);

    /// Forgets `folder` and every folder below it (whole components: "a/b" does not take
    /// "a/bc") and answers their descriptors.
    std::vector<int> erase_subtree(const std::filesystem::path& folder);

    /// Every descriptor in the table, in no particular order.
    std::vector<int> descriptors() const;

    /// How many folders are watched.
    std::size_t size() const { return m_by_wd.size(); }

private:
    std::unordered_map<int, std::filesystem::path> m_by_wd;
    // Ordered by whole components, so a folder's subtree is one run starting at the folder.
    std::map<std::filesystem::path, int> m_by_path;
};

} // namespace quietpad::watcher
