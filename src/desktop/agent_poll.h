#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace quietpad::desktop {

/// The agent-prompt poll's timer, on a thread of its own: a first round `first` after `start`,
/// then one every `every`, each running `round` to its end before the next is timed. Stopping
/// waits for a round under way.
class AgentPoll {
public:
    AgentPoll(std::function<void()> round, std::chrono::milliseconds first,
              std::chrono::milliseconds every);
    ~AgentPoll();
    AgentPoll(const AgentPoll&) = delete;
    AgentPoll& operator=(const AgentPoll&) = delete;

    /// Starts the timer; harmless when running.
    void start();
    /// Stops the timer and waits for a round under way; harmless when stopped.
    void stop();
    /// Whether the timer runs.
    bool running() const;

private:
    void run();

    std::function<void()> const m_round;
    std::chrono::milliseconds const m_first;
    std::chrono::milliseconds const m_every;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace quietpad::desktop
