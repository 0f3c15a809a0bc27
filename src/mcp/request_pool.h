#pragma once

#include "ai/call_options.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quietpad::mcp {

/// Runs requests on a bounded set of worker threads, in the order they came, each answer
/// delivered as soon as its request is done. A request can be cancelled by its key: one still
/// waiting never runs, a running one sees its flag set, and neither is answered.
class RequestPool {
public:
    /// The work of one request: its answer, given its cancellation flag to watch.
    using Work = std::function<std::string(const ai::CancelFlag& cancelled)>;
    /// Called on a worker thread with the answer of each request that was not cancelled.
    using Deliver = std::function<void(std::string answer)>;

    /// At most `workers` requests run at once (threads are started as they are needed); at most
    /// `max_waiting` wait for a free worker.
    RequestPool(std::size_t workers, std::size_t max_waiting, Deliver deliver);
    /// Finishes as `drain` does.
    ~RequestPool();
    RequestPool(const RequestPool&) = delete;
    RequestPool& operator=(const RequestPool&) = delete;

    /// Queues a request under `key` (its id as compact JSON); false, and nothing queued, when
    /// `max_waiting` requests are waiting already.
    [[nodiscard]] bool submit(std::string key, Work work);

    /// Cancels every waiting or running request under `key`; nothing for a key that is unknown
    /// or whose request has finished.
    void cancel(const std::string& key);

    /// Cancels every waiting and running request.
    void cancel_all();

    /// Runs every waiting request, waits for the running ones and ends the threads. Nothing may
    /// be submitted afterwards.
    void drain();

private:
    struct Job {
        std::string key;
        Work work;
        std::shared_ptr<ai::CancelFlag> cancelled;
    };

    void run_worker();

    std::size_t const m_max_workers;
    std::size_t const m_max_waiting;
    Deliver const m_deliver;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_waiting;
    std::vector<Job*> m_running; ///< owned by the workers running them
    std::size_t m_idle = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace quietpad::mcp
