/*
 * Picks out the prompts a person typed into Claude Code from its line-by-line JSON logs. Polling
 * turns the project folder into a log folder name, takes the most recently written .jsonl file
 * there and hands it to read_new_prompts, with claude_code_prompt as the filter for a single line.
 * A missing home, log folder or log gives an empty list, not an error.
 */
#include "agents/claude_code.h"

#include "agents/log_files.h"
#include "agents/read_position.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "storage/json_members.h"

namespace quietpad::agents {

namespace {

// Texts the agent writes as user lines itself: resumed-session summaries, slash-command
// records and injected reminders. None of them was typed.
constexpr std::string_view kAgentMarkers[] = {
    "This session is being continued",
    "<local-command-caveat>",
    "<command-name>",
    "<system-reminder>",
};

bool is_ascii_alnum(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool is_continuation_byte(unsigned char c) {
    // UTF-8 continuation bytes have the form 10xxxxxx: for "é" (C3 A9), A9 & C0 is 80 and matches,
    // while the lead byte C3 gives C0 and does not.
    return (c & 0xC0) == 0x80;
}

} // namespace

// For example, "/home/me/my_app" becomes "-home-me-my-app", and "é" adds one "-", not two.
std::string claude_code_folder_name(const fs::path& folder) {
    // display() makes the text well-formed, so each character is one lead byte followed by its
    // continuation bytes; one "-" per lead byte is one per character.
    std::string out;
    for (unsigned char c : platform::display(folder)) {
        if (is_ascii_alnum(c))
            out += static_cast<char>(c);
        else if (!is_continuation_byte(c))
            out += '-';
    }
    return out;
}

std::optional<std::string> claude_code_prompt(const Json& line) {
    if (storage::string_member(line, "type") != "user")
        return std::nullopt;
    if (storage::is_true_member(line, "isMeta") || storage::is_true_member(line, "isSidechain"))
        return std::nullopt;
    const Json* message = storage::object_member(line, "message");
    if (message == nullptr)
        return std::nullopt;
    auto const content = storage::string_member(*message, "content");
    if (!content)
        return std::nullopt;
    // A view into `content`, hence the copy on return. Markers are compared after trimming, so
    // leading blanks cannot hide one, and a prompt that merely quotes a marker further on is kept.
    std::string_view const trimmed = platform::trim(*content);
    if (trimmed.empty())
        return std::nullopt;
    for (auto marker : kAgentMarkers) {
        if (trimmed.starts_with(marker))
            return std::nullopt;
    }
    return std::string(trimmed);
}

Result<std::vector<std::string>> poll_claude_code(const std::string& project,
                                                  const fs::path& folder) {
    auto const home = platform::home_dir();
    if (!home)
        return std::vector<std::string>{};
    fs::path const log_folder = *home / ".claude/projects" / claude_code_folder_name(folder);

    std::vector<fs::path> logs;
    std::error_code ec;
    fs::directory_iterator it(log_folder, ec);
    if (ec)
        return std::vector<std::string>{};
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            return std::vector<std::string>{};
        // A separate error code keeps a failed type query from touching `ec`, which the loop reads
        // as a failed listing. An entry whose type cannot be read counts as no directory and stays
        // in.
        std::error_code kind_ec;
        if (it->path().extension() == ".jsonl" && !it->is_directory(kind_ec))
            logs.push_back(it->path());
    }
    auto const newest = newest_file(logs);
    if (!newest)
        return std::vector<std::string>{};
    return read_new_prompts(kClaudeCodeLabel, project, *newest, claude_code_prompt);
}

} // namespace quietpad::agents
