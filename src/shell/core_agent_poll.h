#pragma once

#include "commands/dispatcher.h"

#include <glib.h>

namespace quietpad::shell {

/// The core polls the coding agents' logs every this many seconds.
inline constexpr unsigned kAgentPollSeconds = 20;
/// The first round comes this soon after the poll starts, once the window is up.
inline constexpr unsigned kFirstAgentPollMs = 1000;

/// The agent-prompt poll, the one there is, run by the core for the desktop's whole life,
/// whether the window shows its page or not: a first round `kFirstAgentPollMs` after `start`,
/// then every `kAgentPollSeconds`, "poll_agent_prompts" for each project "get_watched_folders"
/// lists. Failures are ignored: the next round tries again. The entries it writes reach the page
/// as capture events like those of any other writer. Main thread only.
class CoreAgentPoll {
public:
    explicit CoreAgentPoll(commands::Dispatcher& dispatcher) : m_dispatcher(dispatcher) {}
    ~CoreAgentPoll() { stop(); }
    CoreAgentPoll(const CoreAgentPoll&) = delete;
    CoreAgentPoll& operator=(const CoreAgentPoll&) = delete;

    /// Starts polling; harmless when running.
    void start();
    /// Stops polling; harmless when stopped. A round already handed to a worker still ends.
    void stop();
    /// Whether it is polling.
    bool running() const { return m_source != 0; }
    /// One round now: each watched project once.
    void poll_once();

private:
    /// The first round, then the timer of the rounds after it.
    static gboolean on_first_round(gpointer self);
    /// Each later round; the timer keeps running.
    static gboolean on_round(gpointer self);

    commands::Dispatcher& m_dispatcher;
    /// The pending first round or, after it, the repeating timer.
    guint m_source = 0;
};

} // namespace quietpad::shell
