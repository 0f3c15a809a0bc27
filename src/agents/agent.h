#pragma once

#include "platform/json.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::agents {

namespace fs = std::filesystem;

/// One prompt the developer typed, as they typed it (the agent's wrappers undone).
struct Prompt {
    std::string text;
    bool image = false; ///< an image was attached to it
};

/// How far one session log has been read, and what was met in it.
struct LogState {
    std::uint64_t at = 0;         ///< bytes read: whole lines only
    std::int64_t size = -1;       ///< the log's size when it was read last (-1: never)
    std::int64_t mtime = 0;       ///< its modification time then, in nanoseconds
    std::string mark;             ///< the reader's own bookmark (a record id, a pending flag)
    std::vector<std::string> ids; ///< ids of the records read, for logs that repeat records
    std::uint64_t users = 0;      ///< records that look typed by the user, prompts included
    std::uint64_t prompts = 0;    ///< prompts found
    std::string version;          ///< the agent's version the log names

    bool operator==(const LogState&) const = default;
};

/// What one agent's reading of one project remembers between polls.
struct AgentState {
    std::int64_t scanned_at = 0;                 ///< wall time of the last look, in nanoseconds
    std::map<std::string, std::int64_t> folders; ///< folder → its modification time then
    std::map<std::string, LogState> logs;        ///< session log key → its reading
    std::string day;                             ///< the newest dated folder looked at
    bool started = false;                        ///< a first look has been made

    bool operator==(const AgentState&) const = default;
};

/// Where the reading of the agents' logs looks: the home folder and the data folder of the
/// agents that keep theirs there.
struct AgentHome {
    fs::path home;
    fs::path data_home; ///< $XDG_DATA_HOME, or ~/.local/share
};

/// The reader of one coding agent's own logs.
class Agent {
public:
    virtual ~Agent() = default;

    /// Its settings name ("claude-code") and the name people know ("Claude Code").
    virtual std::string_view id() const = 0;
    virtual std::string_view name() const = 0;

    /// The folder the agent keeps its data in; the agent counts as used when it exists.
    virtual fs::path data_folder(const AgentHome& home) const = 0;

    /// Adds to `state.logs` the session logs of `folder` (sessions started there or in a folder
    /// below it) that it does not hold yet. Looks only where a new session can have appeared
    /// since the last look, so a poll does not grow slower with months of sessions.
    virtual void find_sessions(const AgentHome& home, const fs::path& folder,
                               AgentState& state) const = 0;

    /// The prompts typed into one session log since its state, in log order; moves the state on.
    virtual std::vector<Prompt> read_log(const AgentHome& home, const std::string& key,
                                         LogState& log) const = 0;

    /// Takes what the log held before `since_ns` (wall time) as read: on the first look at a
    /// project, the sessions of months past are history, not new prompts.
    virtual void skip_before(const AgentHome& home, const std::string& key, LogState& log,
                             std::int64_t since_ns) const = 0;
};

/// Every agent whose logs are read, in the order they are shown.
const std::vector<const Agent*>& all_agents();

/// The agent of a settings name; null when unknown.
const Agent* agent_by_id(std::string_view id);

} // namespace quietpad::agents
