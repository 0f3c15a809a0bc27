#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quietpad::commands {

/// A fixed set of threads running queued jobs in order of arrival, several at once.
class WorkerPool {
public:
    /// Starts `threads` workers (at least one).
    explicit WorkerPool(std::size_t threads);
    /// Lets running jobs finish, drops queued ones, and joins the workers.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// Queues a job; it runs on one of the workers.
    void post(std::function<void()> job);

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace quietpad::commands
