#include "desktop/agent_poll.h"

namespace quietpad::desktop {

AgentPoll::AgentPoll(std::function<void()> round, std::chrono::milliseconds first,
                     std::chrono::milliseconds every)
    : m_round(std::move(round)), m_first(first), m_every(every) {}

AgentPoll::~AgentPoll() {
    stop();
}

void AgentPoll::start() {
    std::lock_guard lock(m_mutex);
    if (m_thread.joinable())
        return;
    m_stopping = false;
    m_thread = std::thread([this] { run(); });
}

void AgentPoll::stop() {
    std::thread ending;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        ending = std::move(m_thread);
    }
    m_wake.notify_all();
    if (ending.joinable())
        ending.join();
}

bool AgentPoll::running() const {
    std::lock_guard lock(m_mutex);
    return m_thread.joinable();
}

void AgentPoll::run() {
    auto next = std::chrono::steady_clock::now() + m_first;
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_wake.wait_until(lock, next, [this] { return m_stopping; }))
            return;
        lock.unlock();
        m_round();
        lock.lock();
        next = std::chrono::steady_clock::now() + m_every;
    }
}

} // namespace quietpad::desktop
