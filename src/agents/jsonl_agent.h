#pragma once

#include "agents/agent.h"

#include <optional>

namespace quietpad::agents {

/// What one record of a log is.
enum class RecordKind {
    other,   ///< not written for the user (the agent's answers, tool calls, bookkeeping)
    user,    ///< a user record the agent wrote itself (tool results, its own text)
    unknown, ///< looks typed by the developer, but in a shape this version does not read
    prompt,  ///< a prompt the developer typed
};

struct Record {
    RecordKind kind = RecordKind::other;
    Prompt prompt;
    std::string id; ///< set when the log may repeat this record: read once per id
};

/// A reader of an agent that appends one JSON object per line to one file per session. The key
/// of a session log is its path.
class JsonlAgent : public Agent {
public:
    /// Reads the whole lines added since `log.at`: a last line without a feed may still be being
    /// written, so the position stops before it. A log that did not change since the last read
    /// (same size and time) is not opened; a shorter one is read again from its start, without
    /// the records whose id was read before.
    std::vector<Prompt> read_log(const AgentHome& home, const std::string& key,
                                 LogState& log) const override;

    /// A log last changed before `since_ns` is taken as read to its end.
    void skip_before(const AgentHome& home, const std::string& key, LogState& log,
                     std::int64_t since_ns) const override;

protected:
    /// Classifies one record; may keep a bookmark in `log.mark` and the version in `log.version`.
    virtual Record record(const Json& line, LogState& log) const = 0;
};

/// The most record ids a log remembers.
inline constexpr std::size_t kMaxRememberedIds = 256;

/// The text parts of a Gemini-style "parts" array up to the files the agent pasted in after an
/// "@file" mention ("--- Content from referenced files ---"), joined, trimmed.
std::string parts_text(const Json& parts);

/// A prompt trimmed; nothing when nothing is left and no image came with it.
std::optional<Prompt> typed(std::string_view text, bool image = false);

} // namespace quietpad::agents
