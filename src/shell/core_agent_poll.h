#pragma once

#include "commands/dispatcher.h"

#include <glib.h>

namespace quietpad::shell {

/// The page polls the coding agents' logs every this many seconds; the core does the same while
/// there is no page.
inline constexpr unsigned kAgentPollSeconds = 20;

/// The agent-prompt poll run by the core while the window has no page: every
/// `kAgentPollSeconds`, "poll_agent_prompts" for each project "get_watched_folders" lists,
/// through the same commands the page calls; failures are ignored as the page ignores them.
/// Main thread only.
class CoreAgentPoll {
public:
    explicit CoreAgentPoll(commands::Dispatcher& dispatcher) : m_dispatcher(dispatcher) {}
    ~CoreAgentPoll() { stop(); }
    CoreAgentPoll(const CoreAgentPoll&) = delete;
    CoreAgentPoll& operator=(const CoreAgentPoll&) = delete;

    /// Starts polling, the first round one interval from now; harmless when running.
    void start();
    /// Stops polling; harmless when stopped. A round already handed to a worker still ends.
    void stop();
    /// Whether it is polling.
    bool running() const { return m_source != 0; }
    /// One round now: each watched project once.
    void poll_once();

private:
    commands::Dispatcher& m_dispatcher;
    guint m_source = 0;
};

} // namespace quietpad::shell
