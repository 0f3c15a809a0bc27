/*
 * Runs the polling rounds as GLib timeouts: a one-shot timeout does the first round, then installs
 * the repeating one. m_source holds the id of the current timeout, with zero meaning stopped, and
 * both start and stop rely on it.
 */
#include "shell/core_agent_poll.h"

#include <string>

namespace quietpad::shell {

void CoreAgentPoll::start() {
    if (m_source)
        return;
    m_source = g_timeout_add(kFirstAgentPollMs, on_first_round, this);
}

gboolean CoreAgentPoll::on_first_round(gpointer self) {
    auto* poll = static_cast<CoreAgentPoll*>(self);
    poll->poll_once();
    // The new id replaces that of the timeout now ending, so stop() removes the live timer.
    poll->m_source = g_timeout_add_seconds(kAgentPollSeconds, on_round, poll);
    return G_SOURCE_REMOVE;
}

gboolean CoreAgentPoll::on_round(gpointer self) {
    static_cast<CoreAgentPoll*>(self)->poll_once();
    return G_SOURCE_CONTINUE;
}

void CoreAgentPoll::stop() {
    if (m_source)
        g_source_remove(m_source);
    m_source = 0;
}

void CoreAgentPoll::poll_once() {
    auto folders = m_dispatcher.call("get_watched_folders", OrderedJson::object());
    if (!folders || !folders->is_array())
        return;
    for (const auto& folder : *folders) {
        // A malformed entry is skipped by itself; the remaining folders are still polled.
        if (!folder.is_object() || !folder.contains("name") || !folder["name"].is_string())
            continue;
        OrderedJson args = OrderedJson::object();
        args["project"] = folder["name"].get<std::string>();
        m_dispatcher.dispatch("poll_agent_prompts", std::move(args), [](Result<OrderedJson>) {});
    }
}

} // namespace quietpad::shell
