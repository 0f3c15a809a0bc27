#include "log/background_build.h"

#include "log/index.h"
#include "storage/sessions.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/syscall.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quietpad::log {

namespace fs = std::filesystem;

namespace {

// A build that fails on something other than damage (the disk full, a lock held too long by
// another process) tries again this many times, a second apart, then leaves the project to the
// searches.
constexpr int kTries = 3;
constexpr auto kPauseAfterFailure = std::chrono::seconds(1);

/// The lowest priority for the calling thread and the threads it starts: the processor only when
/// nothing else wants it, the disk only when idle. Where the system refuses, the build runs at
/// the process's priority.
void lower_priority() {
    sched_param param{};
    (void)::pthread_setschedparam(::pthread_self(), SCHED_IDLE, &param);
#ifdef SYS_ioprio_set
    constexpr int kWhoProcess = 1; // IOPRIO_WHO_PROCESS: with 0, the calling thread
    constexpr int kClassIdle = 3;  // IOPRIO_CLASS_IDLE
    constexpr int kClassShift = 13;
    (void)::syscall(SYS_ioprio_set, kWhoProcess, 0, kClassIdle << kClassShift);
#endif
}

/// The project folders of the data root, by name.
std::vector<std::string> projects_in(const fs::path& root) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code type_ec;
        if (name.starts_with('.') || !it->is_directory(type_ec))
            continue;
        if (storage::project_dir(root, name))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

struct BackgroundBuild::State {
    BuildGate* gate = nullptr;
    fs::path root;
    Options options;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    bool through = false;

    void run();
    bool build(LogIndex& index, const std::string& project);
    /// Waits while a search or a hold is busy; false once asked to stop.
    bool wait_for_turn();
    /// Waits `pause` unless asked to stop first; false once asked to stop.
    bool pause(std::chrono::nanoseconds pause);
    void finish(bool all_through);
};

bool BackgroundBuild::State::wait_for_turn() {
    auto& g = *gate;
    std::unique_lock lock(g.mutex);
    for (;;) {
        if (stop.load())
            return false;
        if (g.busy == 0) {
            auto const turn = std::max(g.idle_since, started) + options.quiet;
            if (std::chrono::steady_clock::now() >= turn)
                return true;
            g.changed.wait_until(lock, turn);
        } else {
            g.changed.wait(lock);
        }
    }
}

bool BackgroundBuild::State::pause(std::chrono::nanoseconds pause) {
    std::unique_lock lock(mutex);
    return !changed.wait_for(lock, pause, [&] { return stop.load(); });
}

bool BackgroundBuild::State::build(LogIndex& index, const std::string& project) {
    RefreshPace pace;
    pace.go_on = [this] { return wait_for_turn(); };
    pace.stopped = &stop;
    for (int tries = 0; tries < kTries; ++tries) {
        if (!wait_for_turn())
            return false;
        auto const refreshed = index.refresh(project, pace);
        if (refreshed)
            return *refreshed;
        if (stop.load() || !pause(kPauseAfterFailure))
            return false;
        if (index.damaged()) {
            // A damaged file starts over; the searches do the same when they find it so.
            fs::path const file = index.file();
            remove_index_file(file);
            auto reopened = LogIndex::open(file, root);
            if (!reopened)
                return false;
            index = std::move(*reopened);
            index.set_racy_window(options.racy_window);
        }
    }
    return false;
}

void BackgroundBuild::State::finish(bool all_through) {
    // Searches leave the building to the build no longer once its waiter is told.
    gate->building.fetch_sub(1);
    {
        std::lock_guard lock(mutex);
        finished = true;
        through = all_through;
    }
    changed.notify_all();
}

void BackgroundBuild::State::run() {
    lower_priority();
    if (options.before)
        options.before();
    bool all_through = true;
    {
        std::optional<LogIndex> index;
        for (auto const& project : projects_in(root)) {
            // Opening may set the file up, which takes its lock: that too waits for its turn.
            if (!wait_for_turn())
                break;
            if (!index) {
                // Opened only for a root that has projects, so an empty one gets no index file.
                auto const file = index_file_for(root);
                auto opened = file ? LogIndex::open(*file, root) : fail(file.error());
                if (!opened) {
                    all_through = false;
                    break;
                }
                index.emplace(std::move(*opened));
                index->set_racy_window(options.racy_window);
            }
            if (!build(*index, project))
                all_through = false;
        }
    }
    finish(all_through && !stop.load());
}

BackgroundBuild::BackgroundBuild(std::shared_ptr<State> state) : m_state(std::move(state)) {}

std::unique_ptr<BackgroundBuild> BackgroundBuild::start(fs::path root, BuildGate& gate,
                                                        Options options) {
    auto state = std::make_shared<State>();
    state->gate = &gate;
    state->root = std::move(root);
    state->options = std::move(options);
    std::unique_ptr<BackgroundBuild> build(new BackgroundBuild(state));
    gate.building.fetch_add(1);
    try {
        build->m_thread = std::thread([state] { state->run(); });
    } catch (const std::system_error&) {
        gate.building.fetch_sub(1);
        return nullptr;
    }
    return build;
}

BackgroundBuild::~BackgroundBuild() {
    m_state->stop.store(true);
    {
        // Under each lock, so that a build about to wait sees the stop or the wake-up.
        std::lock_guard lock(m_state->gate->mutex);
    }
    m_state->gate->changed.notify_all();
    { std::lock_guard lock(m_state->mutex); }
    m_state->changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool BackgroundBuild::wait_done() const {
    std::unique_lock lock(m_state->mutex);
    m_state->changed.wait(lock, [this] { return m_state->finished; });
    return m_state->through;
}

BuildHold::BuildHold(BuildGate& gate) : m_gate(gate) {
    std::lock_guard lock(m_gate.mutex);
    ++m_gate.busy;
}

BuildHold::~BuildHold() {
    {
        std::lock_guard lock(m_gate.mutex);
        if (--m_gate.busy == 0)
            m_gate.idle_since = std::chrono::steady_clock::now();
    }
    m_gate.changed.notify_all();
}

bool BuildGate::running() const {
    return building.load() > 0;
}

} // namespace quietpad::log
