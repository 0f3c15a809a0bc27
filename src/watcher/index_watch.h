#pragma once

#include "log/watch_link.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

namespace quietpad::watcher {

/// The desktop's watch for the log's index: on a thread of its own it watches every project, day
/// and session folder of the data root, counts the days that change, and answers searches that
/// ask which days changed since the count their index caught up with (see log/watch_link.h), so
/// that a search reads those days again instead of checking every folder. It answers only while
/// it can vouch for its watches: a folder it could not watch ends its answers, and a lost queue
/// of events sends every search back to checking every folder.
class IndexWatch {
public:
    /// Starts watching `root` and, once its watches are in place, listening at `socket`. Setting
    /// up runs on the thread, so a large log does not hold up the caller; searches check every
    /// folder until then, and also when another process listens there already.
    static std::unique_ptr<IndexWatch> start(const std::filesystem::path& root,
                                             std::filesystem::path socket);

    /// Stops answering and watching, and removes the socket it listened at.
    ~IndexWatch();

    IndexWatch(const IndexWatch&) = delete;
    IndexWatch& operator=(const IndexWatch&) = delete;

    /// True once it watches and listens.
    bool listening() const;

    /// Blocks until it listens or has given up; true when it listens.
    bool wait_listening() const;

    /// The question a search of this process asks, answered as one over the socket would be
    /// (the changes made before the call are counted first), without the socket; nothing when it
    /// does not listen, cannot vouch for its watches, or does not answer within a second.
    /// Thread-safe.
    std::optional<log::WatchAnswer> ask(const log::WatchQuestion& question) const;

    /// The data root it watches, absolute.
    const std::filesystem::path& root() const;

    struct State;

private:
    explicit IndexWatch(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace quietpad::watcher
