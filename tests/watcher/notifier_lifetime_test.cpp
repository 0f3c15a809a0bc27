/*
 * Destroys a running notifier at two awkward moments: from the test's thread while another thread
 * keeps changing files, and from inside its own callback. The callbacks run on the notifier's
 * thread, so what they share with the test is atomic or behind a mutex. Each test then checks that
 * no delivery follows the destruction.
 */
#include "recorder.h"
#include "support/temp_home.h"
#include "watcher/notifier.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace quietpad {

namespace fs = std::filesystem;
using testing::eventually;

namespace {

/// Creates, writes and removes files and folders under a root until stopped, so a notifier on
/// it always has events in flight.
class Churn {
public:
    explicit Churn(fs::path root) : m_root(std::move(root)) {
        m_thread = std::thread([this] {
            for (long i = 0; !m_stop.load(); ++i) {
                auto const folder = m_root / ("d" + std::to_string(i % 8));
                std::error_code ec;
                fs::create_directories(folder / "sub", ec);
                std::ofstream(folder / "sub" / "f") << i;
                std::ofstream(m_root / "top") << i;
                // Holds for i % 8 equal to 3 or 7, so only d3 and d7 come and go; the other six
                // folders stay and have their file rewritten.
                if (i % 4 == 3)
                    fs::remove_all(folder, ec);
                m_rounds.store(i + 1);
            }
        });
    }
    // Joining waits for the round in progress, so nothing writes under the root any more when the
    // test removes it.
    ~Churn() {
        m_stop.store(true);
        m_thread.join();
    }
    long rounds() const { return m_rounds.load(); }

private:
    fs::path m_root;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_rounds{0};
    // Started in the constructor's body, when the flags it reads already exist.
    std::thread m_thread;
};

} // namespace

TEST(NotifierLifetime, NoDeliveryAfterDestructionWhileEventsFlow) {
    auto const root = testing::make_temp_dir("qtpd-watch-life");
    {
        Churn churn(root);
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(round);
            std::atomic<int> delivered{0};
            std::atomic<bool> destroyed{false};
            std::atomic<int> late{0};
            auto made = watcher::Notifier::create(root, [&](watcher::Delivery) {
                if (destroyed.load())
                    late.fetch_add(1);
                delivered.fetch_add(1);
            });
            ASSERT_TRUE(made) << made.error();
            ASSERT_TRUE(eventually([&] { return delivered.load() > 0; }));
            made->reset();
            // Set only after reset() has returned, so a callback still finishing during the
            // destruction does not count as late.
            destroyed.store(true);
            // Let the churn go on past the destruction before looking.
            long const rounds = churn.rounds();
            ASSERT_TRUE(eventually([&] { return churn.rounds() > rounds + 20; }));
            EXPECT_EQ(late.load(), 0);
        }
    }
    fs::remove_all(root);
}

TEST(NotifierLifetime, DestroyedFromInsideItsOwnCallback) {
    auto const root = testing::make_temp_dir("qtpd-watch-life");
    std::mutex mutex;
    std::atomic<int> delivered{0};
    std::unique_ptr<watcher::Notifier> notifier;
    auto made = watcher::Notifier::create(root, [&](watcher::Delivery) {
        delivered.fetch_add(1);
        // Held across the whole reset, so the polling thread sees a null pointer only after the
        // destructor has returned.
        std::lock_guard lock(mutex);
        notifier.reset();
    });
    ASSERT_TRUE(made) << made.error();
    {
        std::lock_guard lock(mutex);
        notifier = std::move(*made);
    }
    for (int i = 0; i < 50; ++i)
        std::ofstream(root / std::to_string(i)) << i;
    EXPECT_TRUE(eventually([&] {
        std::lock_guard lock(mutex);
        return notifier == nullptr;
    }));
    // Fifty files were written, yet the first delivery must also be the last.
    EXPECT_EQ(delivered.load(), 1);
    fs::remove_all(root);
}

} // namespace quietpad
