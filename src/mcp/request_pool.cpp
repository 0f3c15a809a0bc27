#include "mcp/request_pool.h"

#include <algorithm>

namespace quietpad::mcp {

RequestPool::RequestPool(std::size_t workers, std::size_t max_waiting, Deliver deliver)
    : m_max_workers(std::max<std::size_t>(workers, 1)), m_max_waiting(max_waiting),
      m_deliver(std::move(deliver)) {}

RequestPool::~RequestPool() {
    drain();
}

bool RequestPool::submit(std::string key, Work work) {
    std::lock_guard lock(m_mutex);
    if (m_waiting.size() >= m_max_waiting)
        return false;
    m_waiting.push_back(
        Job{std::move(key), std::move(work), std::make_shared<ai::CancelFlag>(false)});
    // A thread is started only when no started one is free, so a client that sends one request
    // at a time is served by one thread.
    if (m_idle < m_waiting.size() && m_threads.size() < m_max_workers)
        m_threads.emplace_back([this] { run_worker(); });
    m_wake.notify_one();
    return true;
}

void RequestPool::cancel(const std::string& key) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_waiting, [&](const Job& job) { return job.key == key; });
    for (Job* job : m_running) {
        if (job->key == key)
            job->cancelled->store(true);
    }
}

void RequestPool::cancel_all() {
    std::lock_guard lock(m_mutex);
    m_waiting.clear();
    for (Job* job : m_running)
        job->cancelled->store(true);
}

void RequestPool::drain() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& thread : m_threads) {
        if (thread.joinable())
            thread.join();
    }
}

void RequestPool::run_worker() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idle;
        m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
        --m_idle;
        if (m_waiting.empty())
            return; // stopping, and nothing is left to run
        Job job = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_running.push_back(&job);
        lock.unlock();

        std::string answer = job.work(*job.cancelled);

        lock.lock();
        std::erase(m_running, &job);
        bool const cancelled = job.cancelled->load();
        lock.unlock();
        // A cancelled request is not answered: the client has forgotten its id. An answer that
        // crosses a late cancellation is harmless; the client ignores it.
        if (!cancelled)
            m_deliver(std::move(answer));
        lock.lock();
    }
}

} // namespace quietpad::mcp
