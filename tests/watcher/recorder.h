#pragma once

#include "watcher/notifier.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quietpad::testing {

namespace fs = std::filesystem;

/// How long a test waits for something the notifier should do before it counts as a failure.
inline constexpr std::chrono::seconds kPatience{20};

/// Polls `done` until it holds or `kPatience` has passed; answers whether it held.
bool eventually(const std::function<bool()>& done);

/// Collects what a notifier delivers and lets the test wait for it. Outlive the notifier.
class Recorder {
public:
    /// A callback feeding this recorder.
    watcher::Callback callback();

    /// Waits until `path` has been delivered in some batch; false after `kPatience`.
    bool wait_for_path(const fs::path& path);
    /// Waits until `count` errors have been delivered; false after `kPatience`.
    bool wait_for_errors(std::size_t count);

    /// Every delivered path, batches joined in delivery order.
    std::vector<fs::path> paths() const;
    /// Whether `path` has been delivered.
    bool saw(const fs::path& path) const;
    /// Every delivered error text, in order.
    std::vector<std::string> errors() const;
    /// Problems with the deliveries themselves, checked after every test: an empty batch, a
    /// path delivered twice in one batch, a relative path, a delivery on the test's thread.
    std::vector<std::string> faults() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::vector<fs::path>> m_batches;
    std::vector<std::string> m_errors;
    std::vector<std::string> m_faults;
    std::thread::id m_test_thread = std::this_thread::get_id();
};

} // namespace quietpad::testing
