#pragma once

#include "storage/records.h"

#include <string>
#include <string_view>

namespace quietpad::report {

/// What a capture was, as its entry file shows it.
enum class EntryKind {
    Commit,        ///< a commit: the summary's facts name it ("**Commit:** `hash`")
    FailedCommand, ///< a failed shell command: the facts hold "**Command:**" and its block
    BrowserError,  ///< an error the browser extension sent: a page address or a screenshot
    AgentPrompt,   ///< a coding agent's prompt, logged word for word (tag "note", no facts)
    Note,          ///< anything else: notes by hand or by an agent, entries written by hand
};

/// An entry's kind and the facts a report lists it by.
struct EntryFacts {
    EntryKind kind = EntryKind::Note;
    std::string commit;      ///< the short hash of a commit
    std::string command;     ///< a failed command, whole
    std::string exit_status; ///< its exit status
    std::string page;        ///< a browser error's page address
};

/// Reads the kind and facts from the facts block that captures write under every summary. Agent
/// prompts carry no facts: they are the entries tagged "note" whose title is the start of the
/// summary, as a prompt is stored.
EntryFacts read_facts(const storage::SessionEntry& entry);

/// The first line of a text that is not blank, trimmed.
std::string first_line(std::string_view text);

} // namespace quietpad::report
