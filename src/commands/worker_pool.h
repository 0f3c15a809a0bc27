#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace quietpad::commands {

/// Threads running queued jobs in order of arrival, several at once. A job never waits behind a
/// busy worker while fewer than `max_threads` run: a worker is started for it instead. A worker
/// left without work for `idle_timeout` ends, so an idle pool holds no threads.
class WorkerPool {
public:
    /// Allows up to `max_threads` workers (at least one); none is started before the first job.
    explicit WorkerPool(std::size_t max_threads,
                        std::chrono::milliseconds idle_timeout = std::chrono::seconds(30));
    /// Lets running jobs finish, drops queued ones, and joins the workers.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// Queues a job; it runs on an idle worker, on a new one, or (with every allowed worker busy)
    /// on the first worker to become free.
    void post(std::function<void()> job);

    /// The workers alive now, busy or idle.
    std::size_t thread_count() const;

private:
    void work(std::uint64_t id);

    std::size_t const m_max_threads;
    std::chrono::milliseconds const m_idle_timeout;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::size_t m_idle = 0;
    bool m_stopping = false;
    std::uint64_t m_next_id = 0;
    std::map<std::uint64_t, std::thread> m_threads;
    /// Workers that ended on their idle timeout, joined by the next post or the destructor.
    std::vector<std::thread> m_finished;
};

} // namespace quietpad::commands
