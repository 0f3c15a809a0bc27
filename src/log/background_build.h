#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace quietpad::log {

/// What the searches of one process and its background builds share, so that they take turns: a
/// build waits between batches while a search runs or a `BuildHold` lives. The process's owner of
/// its searcher and its build (the desktop's core, the MCP server) holds one, which outlives both.
/// Its members are the builds' and the holds'.
struct BuildGate {
    /// True while a background build made with this gate is not yet through.
    bool running() const;

    std::mutex mutex;
    std::condition_variable changed;
    int busy = 0;
    /// When `busy` last fell to zero.
    std::chrono::steady_clock::time_point idle_since = std::chrono::steady_clock::now();
    std::atomic<int> building{0};
};

/// Builds or catches up the search index of a data root in the background: on a thread of its
/// own at the lowest priority the system has (SCHED_IDLE for the processor, the idle class for
/// the disk), every project of the root in turn, newest days first, a batch of days in each
/// transaction. It begins once its gate has been quiet a while (no search running, no
/// `BuildHold` living), and between batches it waits for that again. Until it is through, a
/// search with the same gate reads at most one batch of days into the index itself and otherwise
/// answers from the files, so that no search waits on building.
///
/// It has a connection of its own to the index, so a search that reads the index never waits on
/// its writes.
class BackgroundBuild {
public:
    struct Options {
        /// Run on the thread first (the desktop waits there for its watch of the data root to
        /// listen, so that the build also stores how far it caught up with the watch).
        std::function<void()> before;
        /// See LogIndex::set_racy_window.
        std::chrono::nanoseconds racy_window = std::chrono::seconds(2);
        /// How long the process must have been quiet before the build begins or goes on: a
        /// window's page loads, an agent's first calls come, without the build in their way
        /// (holding the index's lock at the lowest priority).
        std::chrono::nanoseconds quiet = std::chrono::seconds(1);
    };

    /// Starts building for the data root `root`, taking turns at `gate`; nothing when no thread
    /// can be had (searches then build the index as they go).
    static std::unique_ptr<BackgroundBuild> start(std::filesystem::path root, BuildGate& gate,
                                                  Options options);
    static std::unique_ptr<BackgroundBuild> start(std::filesystem::path root, BuildGate& gate) {
        return start(std::move(root), gate, Options{});
    }

    /// Stops at the next batch (or during the check of the folders) and waits for the thread.
    ~BackgroundBuild();

    BackgroundBuild(const BackgroundBuild&) = delete;
    BackgroundBuild& operator=(const BackgroundBuild&) = delete;

    /// Blocks until every project is up to date (true) or the build gave up on one (false: the
    /// searches then build it as they go).
    bool wait_done() const;

    struct State;

private:
    explicit BackgroundBuild(std::shared_ptr<State> state);
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

/// While one lives, the background builds of its gate wait between batches: the MCP server holds
/// one for each request it runs, so that building happens while it idles.
class BuildHold {
public:
    explicit BuildHold(BuildGate& gate);
    ~BuildHold();
    BuildHold(const BuildHold&) = delete;
    BuildHold& operator=(const BuildHold&) = delete;

private:
    BuildGate& m_gate;
};

} // namespace quietpad::log
