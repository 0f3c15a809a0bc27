#pragma once

#include "platform/files.h"
#include "platform/inotify.h"
#include "platform/result.h"
#include "watcher/watch_table.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace quietpad::watcher {

/// What one step of a `WatchTree` found: the changed paths in the order they happened, each
/// once, and the errors met on the way.
class Pass {
public:
    /// Adds a changed path unless this pass holds it already.
    void changed(std::filesystem::path path);
    /// Adds an error text.
    void error(std::string text) { m_errors.push_back(std::move(text)); }

    std::vector<std::filesystem::path>& paths() { return m_paths; }
    std::vector<std::string>& errors() { return m_errors; }

    /// Set once the user's watches ran out in this pass: further folders are skipped without a
    /// second error for each.
    bool out_of_watches = false;

private:
    std::vector<std::filesystem::path> m_paths;
    std::unordered_set<std::string> m_seen;
    std::vector<std::string> m_errors;
};

/// An inotify instance watching a root folder and every folder below it whose path passes the
/// ignore rule, kept in step with folders created, moved and deleted. Single-threaded: the
/// notifier's thread owns it after opening.
class WatchTree {
public:
    /// Watches the root (following it when it is a link) and its folders. Fails only when the
    /// root itself cannot be watched: the system's error text ("No such file or directory",
    /// "Not a directory", ...). Errors below the root go to `initial` and do not fail the call.
    /// `max_watches` caps this tree's watches; a folder past the cap fails as the kernel does
    /// when the user's watches run out. `filter`, when given, picks the folders below the root
    /// that are watched in place of the ignore rule.
    [[nodiscard]] static Result<WatchTree>
    open(const std::filesystem::path& root, std::size_t max_watches, Pass& initial,
         std::function<bool(const std::filesystem::path&)> filter = {});

    /// The inotify descriptor to wait on; readable when `read_events` has work.
    int fd() const { return m_inotify.get(); }

    /// Reads once from the inotify descriptor and applies what it says: folders that appeared
    /// are watched and scanned (their contents reported), folders that went away are
    /// forgotten, and a queue overflow rescans the whole tree and reports the root. Answers an
    /// empty pass when nothing was queued; a failed read is an error of the pass.
    Pass read_events();

    /// How many folders are watched.
    std::size_t watch_count() const { return m_table.size(); }

    /// The root folder, made absolute.
    const std::filesystem::path& root() const { return m_root; }

private:
    WatchTree(platform::UniqueFd inotify, std::filesystem::path root, std::size_t max_watches)
        : m_inotify(std::move(inotify)), m_root(std::move(root)), m_max_watches(max_watches) {}

    void apply(int wd, std::uint32_t mask, std::string_view name, Pass& pass);
    bool wanted(const std::filesystem::path& folder) const;
    bool watch_folder(const std::filesystem::path& folder, platform::Links links, Pass& pass,
                      std::unordered_set<int>* seen);
    void scan(const std::filesystem::path& folder, Pass& pass, bool report,
              std::unordered_set<int>* seen);
    void forget(const std::filesystem::path& folder);
    void rescan(Pass& pass);

    platform::UniqueFd m_inotify;
    std::filesystem::path m_root;
    std::size_t m_max_watches;
    std::function<bool(const std::filesystem::path&)> m_filter;
    int m_root_wd = -1;
    WatchTable m_table;
};

} // namespace quietpad::watcher
