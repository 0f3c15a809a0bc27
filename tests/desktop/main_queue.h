#pragma once

#include "desktop/core.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace quietpad::testing {

/// The main thread of a test without a window: the core posts jobs to it from any thread, and the
/// test's own thread runs them when it asks.
class MainQueue {
public:
    /// What the core is given to post with; the queue must outlive the core.
    desktop::PostToMain poster() {
        return [this](std::function<void()> job) {
            {
                std::lock_guard lock(m_mutex);
                m_jobs.push_back(std::move(job));
            }
            m_arrived.notify_all();
        };
    }

    /// Runs the jobs queued now, on the caller's thread.
    void run_pending() {
        for (;;) {
            std::function<void()> job;
            {
                std::lock_guard lock(m_mutex);
                if (m_jobs.empty())
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }

    /// Runs jobs as they come until `done` holds; false when it still does not after `limit`.
    template <class Done> bool run_until(Done done, std::chrono::milliseconds limit) {
        auto const until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            run_pending();
            if (done())
                return true;
            std::unique_lock lock(m_mutex);
            if (!m_arrived.wait_until(lock, until, [this] { return !m_jobs.empty(); }))
                return done();
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::function<void()>> m_jobs;
};

} // namespace quietpad::testing
