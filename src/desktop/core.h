#pragma once

#include "commands/dispatcher.h"
#include "platform/result.h"
#include "state/application.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace quietpad::desktop {

/// The core polls the coding agents' logs every this long.
inline constexpr std::chrono::milliseconds kAgentPollEvery{20'000};
/// The first round comes this soon after the core starts, once the window is up.
inline constexpr std::chrono::milliseconds kFirstAgentPoll{1'000};

/// Runs a job on the thread that owns the window (its main loop), whichever thread asks; the job
/// never runs inside the call.
using PostToMain = std::function<void(std::function<void()>)>;

/// The agent poll's timing; tests shorten it, or run the rounds themselves (`poll_agents`).
struct CoreTiming {
    std::chrono::milliseconds first_agent_poll = kFirstAgentPoll;
    std::chrono::milliseconds agent_poll_every = kAgentPollEvery;
    bool agent_poll_on_timer = true;
};

/// What the running desktop process is, window or not: the shared state and the dispatcher of
/// the named commands, the watchers of the projects, the announcer of entries other programs
/// write, the watch and the background build of the log's index, and the agent-prompt poll.
/// Capture events reach `sink` on the main thread, posted there through `post`.
class Core {
public:
    Core(state::EventSink sink, PostToMain post, CoreTiming timing = {});
    /// Stops everything `start` started.
    ~Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    /// Loads the watched folders, refreshes the git hooks and the other integrations, starts
    /// watching, announcing, the index's watch and build, and the agent poll. Fails with the data
    /// root's error text; what only one folder or integration lacks is a line on standard error
    /// ("Quietpad: auto-start watching skipped: " and the error, and the like) and the rest
    /// runs.
    [[nodiscard]] Result<void> start();

    /// Stops the poll, the announcer, the index's watch and build, and the watchers; harmless
    /// when stopped.
    void stop();

    /// Follows a change of the data root: the new root's entries are announced and watched for
    /// the index (the index watch moves on the main thread).
    void data_root_changed();

    /// The named commands, for the window's bridge.
    commands::Dispatcher& dispatcher() { return *m_dispatcher; }
    /// The state and the window's facilities (`state::AppContext`), which the window fills in.
    state::Application& app() { return m_app; }

    /// Starts watching the watched folders (the tray's "Start Watching").
    [[nodiscard]] Result<void> start_watching();
    /// Stops watching (the tray's "Stop Watching").
    void stop_watching();
    /// Whether the projects are being watched.
    bool watching() const;
    /// Whether closing the window keeps the application running ("runInBackground").
    bool run_in_background() const;

    /// One round of the agent poll now, each watched project once; answers how many prompts
    /// were logged. Failures are left to the next round.
    std::uint64_t poll_agents();

private:
    /// The watchers, the index's watch, build and search, and the poll: what the window never
    /// sees.
    struct Parts;

    void announce_new_entries();
    void watch_for_index();

    PostToMain const m_post;
    state::Application m_app;
    std::unique_ptr<commands::Dispatcher> m_dispatcher;
    std::unique_ptr<Parts> m_parts;
    bool const m_agent_poll_on_timer;
};

} // namespace quietpad::desktop
