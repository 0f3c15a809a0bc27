#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::ai {

/// One file of a change, as `git diff --numstat` counts it.
struct FileChange {
    std::string path;
    /// Lines added and removed; none for a binary file, which git does not count in lines.
    std::optional<long> added;
    std::optional<long> removed;
    /// A file git does not track yet: it has no counts against the last commit.
    bool untracked = false;

    bool operator==(const FileChange&) const = default;
};

/// What a capture knows for certain besides its note, gathered by the capture source from what
/// it already has (git, the shell hook's arguments, the browser's message). Every entry carries
/// these facts under its summary, drafted by the model or not, so an entry never depends on the
/// model to say which commit, command or page it was about. Absent members are left out.
struct CaptureFacts {
    std::optional<std::string> commit;      ///< the short hash of a commit
    std::optional<std::string> commit_body; ///< the commit message below its subject
    std::optional<std::string> command;     ///< a failing shell command, whole
    std::optional<std::string> exit_status; ///< its exit status, as the shell gave it
    std::optional<std::string> page;        ///< the address of the page a browser error came from
    std::optional<std::string> folder;      ///< the folder the capture happened in
    std::optional<std::string> branch;      ///< the branch checked out there
    /// The files of the change; `uncommitted` tells whether they are the working tree's changes
    /// (a shell error, a note) or a commit's.
    std::vector<FileChange> files;
    bool uncommitted = false;

    bool operator==(const CaptureFacts&) const = default;
};

/// The facts as a markdown block: one bold-labelled line per fact present, the commit body as a
/// quote, the command in a fenced block, and the files as a list with their line counts. Empty
/// when there are no facts.
std::string render_facts(const CaptureFacts& facts);

/// The text in a fenced block whose fence is longer than any run of backticks in it, so the text
/// cannot close it early.
std::string fenced_block(std::string_view text);

/// The address after a "Page: " line of a browser note, when it has one.
std::optional<std::string> page_of_browser_note(std::string_view note);

} // namespace quietpad::ai
