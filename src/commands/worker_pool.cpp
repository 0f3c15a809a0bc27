#include "commands/worker_pool.h"

namespace quietpad::commands {

WorkerPool::WorkerPool(std::size_t max_threads, std::chrono::milliseconds idle_timeout)
    : m_max_threads(max_threads == 0 ? 1 : max_threads), m_idle_timeout(idle_timeout) {}

WorkerPool::~WorkerPool() {
    std::map<std::uint64_t, std::thread> running;
    std::vector<std::thread> finished;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_jobs.clear();
        running.swap(m_threads);
        finished.swap(m_finished);
    }
    m_wake.notify_all();
    for (auto& [id, thread] : running)
        thread.join();
    for (auto& thread : finished)
        thread.join();
}

void WorkerPool::post(std::function<void()> job) {
    std::vector<std::thread> finished;
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        finished.swap(m_finished);
        // Every queued job needs a worker of its own: the jobs are model calls that can take a
        // minute, and a short one must not wait behind them.
        if (m_jobs.size() > m_idle && m_threads.size() < m_max_threads) {
            auto const id = m_next_id++;
            // The worker looks itself up only when it ends, under the lock held here.
            m_threads.emplace(id, std::thread([this, id] { work(id); }));
        }
    }
    m_wake.notify_one();
    for (auto& thread : finished)
        thread.join();
}

std::size_t WorkerPool::thread_count() const {
    std::lock_guard lock(m_mutex);
    return m_threads.size();
}

void WorkerPool::work(std::uint64_t id) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idle;
        bool const woken =
            m_wake.wait_for(lock, m_idle_timeout, [this] { return m_stopping || !m_jobs.empty(); });
        --m_idle;
        if (m_stopping || !woken)
            break;
        auto job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
    // A worker ending on its timeout hands its own handle over to be joined; when the pool is
    // stopping, the destructor holds every handle already.
    auto node = m_threads.extract(id);
    if (!node.empty())
        m_finished.push_back(std::move(node.mapped()));
}

} // namespace quietpad::commands
