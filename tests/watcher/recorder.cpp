/*
 * Stores each delivery under one mutex and wakes the waiting test, which searches the stored
 * history. The callback runs on the notifier's thread and the other methods on the test's, so
 * those return copies. Broken deliveries are kept as texts for the test to report.
 */
#include "recorder.h"

#include <algorithm>
#include <set>

namespace quietpad::testing {

bool eventually(const std::function<bool()>& done) {
    auto const deadline = std::chrono::steady_clock::now() + kPatience;
    // The condition is tried before the clock, so it gets one last check after the final sleep
    // even if the deadline passed meanwhile.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

watcher::Callback Recorder::callback() {
    return [this](watcher::Delivery delivery) {
        std::lock_guard lock(m_mutex);
        if (std::this_thread::get_id() == m_test_thread)
            m_faults.push_back("delivered on the caller's thread");
        if (!delivery) {
            m_errors.push_back(std::move(delivery).error());
        } else {
            if (delivery->empty())
                m_faults.push_back("empty batch");
            // Made anew for each delivery: a path may return in a later batch, but not twice in
            // the same one.
            std::set<fs::path> seen;
            for (auto const& path : *delivery) {
                if (!path.is_absolute())
                    m_faults.push_back("relative path " + path.string());
                if (!seen.insert(path).second)
                    m_faults.push_back("twice in one batch: " + path.string());
            }
            // Moved only after the checks, which still read the batch.
            m_batches.push_back(std::move(*delivery));
        }
        m_changed.notify_all();
    };
}

bool Recorder::wait_for_path(const fs::path& path) {
    std::unique_lock lock(m_mutex);
    // The history is searched before any waiting, so a path delivered earlier succeeds at once. To
    // wait for a new change, use a path not seen before.
    return m_changed.wait_for(lock, kPatience, [&] {
        return std::ranges::any_of(m_batches, [&](auto const& batch) {
            return std::ranges::find(batch, path) != batch.end();
        });
    });
}

bool Recorder::wait_for_errors(std::size_t count) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, kPatience, [&] { return m_errors.size() >= count; });
}

std::vector<fs::path> Recorder::paths() const {
    std::lock_guard lock(m_mutex);
    std::vector<fs::path> out;
    for (auto const& batch : m_batches)
        out.insert(out.end(), batch.begin(), batch.end());
    return out;
}

bool Recorder::saw(const fs::path& path) const {
    // Takes no lock itself: paths() locks the mutex, which cannot be locked twice by one thread.
    auto const all = paths();
    return std::ranges::find(all, path) != all.end();
}

std::vector<std::string> Recorder::errors() const {
    std::lock_guard lock(m_mutex);
    return m_errors;
}

std::vector<std::string> Recorder::faults() const {
    std::lock_guard lock(m_mutex);
    return m_faults;
}

} // namespace quietpad::testing
