#pragma once

#include "log/sqlite.h"
#include "log/watch_link.h"
#include "platform/result.h"
#include "storage/records.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace quietpad::log {

namespace fs = std::filesystem;

/// Raised with every change to what the index stores or how, so that a file written by another
/// version is started over instead of read.
inline constexpr int kIndexVersion = 6;

/// The file of the index of the data root `root`, in the user's cache folder ($XDG_CACHE_HOME,
/// else ~/.cache): never inside the data root, which users sync between machines, and one per
/// data root, so that moving the root and back finds its index again.
[[nodiscard]] Result<fs::path> index_file_for(const fs::path& root);

/// A full-text index of the entries under one data root, derived entirely from the files:
/// deleting it loses nothing. Each day of a project is stored with a stamp of its folders (day
/// and sessions: inode and change time); `refresh` reads again the days whose stamp differs,
/// each day's rows and stamp in one transaction, so a process killed while writing leaves every
/// day either as it was or as it is now.
struct StaleDay;

/// How many days a refresh reads in one transaction: few enough that another process waits
/// little for the lock, many enough that a first build does not commit for every day.
inline constexpr std::size_t kDaysPerBatch = 16;

/// How far a refresh goes. Days are read in batches, each in one transaction; after each batch
/// with more to come, `go_on` (when set) is asked whether to read on, and false stops the
/// refresh there. A refresh that finds more than `most_days` days to read (or to drop) reads none.
/// `stopped` (when set) ends even the check of the folders early. A refresh stopped by any of
/// them answers false. `ask_watch` (when set) asks the desktop's watch in this process directly,
/// with the index's data root, in place of its socket beside the index file.
struct RefreshPace {
    std::function<bool()> go_on;
    std::size_t most_days = std::numeric_limits<std::size_t>::max();
    const std::atomic<bool>* stopped = nullptr;
    std::function<std::optional<WatchAnswer>(const fs::path& root, const WatchQuestion&)> ask_watch;

    /// Whether `stopped` is set.
    bool is_stopped() const { return stopped && stopped->load(std::memory_order_relaxed); }
    /// Whether to read the next batch of days: not stopped, and `go_on` (when set) agrees.
    bool keep_going() const { return !is_stopped() && (!go_on || go_on()); }
};

class LogIndex {
public:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;

    /// Opens the index file, creating it when missing and starting it over when it was written
    /// by another version or is damaged.
    [[nodiscard]] static Result<LogIndex> open(const fs::path& file, const fs::path& root);

    /// Brings the project's days up to date with its folders, newest days first. While the
    /// desktop watches the data root, only the days it saw change are read again; otherwise
    /// every day's folders are checked. With a deadline it stops after the batch of days that
    /// passes it: false then, true when the project is up to date.
    [[nodiscard]] Result<bool> refresh(const std::string& project,
                                       Deadline deadline = std::nullopt);
    [[nodiscard]] Result<bool> refresh(const std::string& project, const RefreshPace& pace);

    /// The entries whose folded text holds `needle` (folded already), newest first, at most
    /// `limit`. Trigram matching serves needles of three characters or more, a table of single
    /// characters and pairs the shorter ones.
    [[nodiscard]] Result<std::vector<storage::SearchHit>>
    search(const std::string& project, const std::string& needle, std::size_t limit);

    /// How recently changed a folder must be for its time not to be trusted (two seconds): its
    /// day is read again by the next refresh. Tests that write folders and index them at once
    /// set it to zero.
    void set_racy_window(std::chrono::nanoseconds window) { m_racy_window = window; }

    /// True when the last error said the file is damaged.
    bool damaged() const { return m_db.damaged(); }

    const fs::path& file() const { return m_file; }
    const fs::path& root() const { return m_root; }

private:
    LogIndex(Database db, fs::path file, fs::path root)
        : m_db(std::move(db)), m_file(std::move(file)), m_root(std::move(root)) {}
    [[nodiscard]] Result<std::int64_t> project_id(const std::string& project, bool create);
    /// Checks every day's folders and reads again the days that changed.
    [[nodiscard]] Result<bool> refresh_all(const std::string& project, const RefreshPace& pace);
    /// Reads again the days the desktop's watch names (those gone from the folders leave the
    /// index), and stores how far the index has caught up with the watch.
    [[nodiscard]] Result<bool> refresh_changed(const std::string& project,
                                               const WatchQuestion& question,
                                               const WatchAnswer& watch, const RefreshPace& pace);
    [[nodiscard]] Result<void> store_watch(const std::string& project, std::uint64_t epoch,
                                           std::uint64_t seq);
    [[nodiscard]] Result<bool> write_days(const std::string& project, std::vector<StaleDay>& stale,
                                          const std::vector<std::string>& gone,
                                          const RefreshPace& pace);

    Database m_db;
    fs::path m_file;
    fs::path m_root;
    std::chrono::nanoseconds m_racy_window = std::chrono::seconds(2);
};

/// Removes the index file and SQLite's companions of it; missing ones are fine.
void remove_index_file(const fs::path& file);

} // namespace quietpad::log
