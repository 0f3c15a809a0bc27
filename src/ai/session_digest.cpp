/*
 * Builds a Markdown digest of session entries by plain text search, with no model call. Each entry
 * is first parsed into a title, a body and the labelled facts found in that body. The facts then
 * decide which summary section gets a line for the entry, and repeated failures of one command
 * collapse into one line. After the summaries every entry is written out again in full, grouped by
 * tag. That last step pairs raw entries with parsed ones by index, so both lists must keep the
 * same length and order.
 */
#include "ai/session_digest.h"

#include "ai/text_util.h"
#include "platform/text.h"

#include <algorithm>
#include <map>

namespace quietpad::ai {
namespace {

// An absent optional means that the body holds no such fact; sorting relies on this to tell the
// kinds of entry apart.
struct Parsed {
    std::string title;
    std::string body;
    std::optional<std::string> commit;
    std::optional<std::string> command;
    std::optional<std::string> exit_status;
    std::optional<std::string> page;
};

/// The text after "**Label:** " on a line of `body`, without a surrounding code span.
std::optional<std::string> fact(std::string_view body, std::string_view label) {
    std::string const marker = "**" + std::string(label) + ":** ";
    auto const at = body.find(marker);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view value = body.substr(at + marker.size());
    // On the last line `find` gives npos, and `substr` then takes all that is left.
    value = platform::trim(value.substr(0, value.find('\n')));
    // Peels one backtick from each end per round, so longer fences go too: "`` a`b ``" becomes "`
    // a`b `", then "a`b". The size test stops a lone backtick, which both starts and ends the
    // value, from being removed twice.
    while (value.starts_with('`') && value.ends_with('`') && value.size() >= 2) {
        value.remove_prefix(1);
        value.remove_suffix(1);
        value = platform::trim(value);
    }
    if (value.empty())
        return std::nullopt;
    return std::string(value);
}

/// The command of a "**Command:**" block: the lines between its opening and closing fence.
std::optional<std::string> command_of(std::string_view body) {
    constexpr std::string_view kMarker = "**Command:**\n\n";
    auto const at = body.find(kMarker);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = body.substr(at + kMarker.size());
    auto const fence_end = rest.find_first_not_of('`');
    // The opening fence must be a run of backticks followed directly by a newline; a language name
    // after it means no command is read.
    if (fence_end == 0 || fence_end == std::string_view::npos || rest[fence_end] != '\n')
        return std::nullopt;
    // The closing fence is sought with a newline before it, so the same backticks in the middle of
    // a command line do not end the block.
    std::string const fence = "\n" + std::string(rest.substr(0, fence_end));
    rest.remove_prefix(fence_end + 1);
    auto const close = rest.find(fence);
    if (close == std::string_view::npos)
        return std::nullopt;
    return std::string(rest.substr(0, close));
}

Parsed parse(std::string_view entry) {
    Parsed parsed;
    std::string_view text = entry;
    // Text without this heading is all body and gets the placeholder title; a heading without a
    // newline after it leaves the body empty.
    if (text.starts_with("## ")) {
        auto const end = text.find('\n');
        parsed.title = std::string(platform::trim(
            text.substr(3, end == std::string_view::npos ? std::string_view::npos : end - 3)));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    parsed.body = std::string(platform::trim(text));
    parsed.commit = fact(parsed.body, "Commit");
    parsed.command = command_of(parsed.body);
    parsed.exit_status = fact(parsed.body, "Exit status");
    parsed.page = fact(parsed.body, "Page");
    if (parsed.title.empty())
        parsed.title = "(untitled)";
    return parsed;
}

std::string inline_code(std::string_view text) {
    // Newlines become spaces because the command has to stay on one list line.
    std::string const flat = text::replace_all(text, "\n", " ");
    // A backtick in the text would close a single-backtick span early, so "echo `date`" is wrapped
    // as "`` echo `date` ``". The inner spaces keep a backtick at either end of the text apart
    // from the fence.
    std::string const fence = flat.find('`') == std::string::npos ? "`" : "``";
    return fence + " " + flat + " " + fence;
}

/// A failing command: how often it failed and its exit statuses, each once, in order of first
/// appearance.
struct Failures {
    std::size_t count = 0;
    std::vector<std::string> statuses;
};

/// The entries sorted into the digest's sections: commits, failing commands in order of first
/// failure, and notes; a browser error is in none of them.
struct Sections {
    std::vector<std::string> commits;
    std::vector<std::string> notes;
    // Holds each key of `failures` once, because the map itself iterates in alphabetical order.
    std::vector<std::string> command_order;
    std::map<std::string, Failures> failures;
};

Sections sort_into_sections(const std::vector<Parsed>& parsed) {
    Sections out;
    for (auto const& entry : parsed) {
        // The order of these tests ranks the facts: a commit wins over a command, and a command
        // over a page.
        if (entry.commit) {
            out.commits.push_back("- `" + *entry.commit + "` " + entry.title);
        } else if (entry.command) {
            // Both names refer to the map's own element, created with count 0 on first sight, so
            // the changes below are kept.
            auto& [count, statuses] = out.failures[*entry.command];
            if (count++ == 0)
                out.command_order.push_back(*entry.command);
            // A failure without an exit status still counts, but adds nothing to the list of
            // statuses.
            if (entry.exit_status &&
                std::find(statuses.begin(), statuses.end(), *entry.exit_status) == statuses.end())
                statuses.push_back(*entry.exit_status);
        } else if (!entry.page) {
            out.notes.push_back("- " + entry.title);
        }
    }
    return out;
}

/// One line per failing command: how often it failed and with which exit statuses.
std::vector<std::string> failing_command_lines(const Sections& sections) {
    std::vector<std::string> lines;
    lines.reserve(sections.command_order.size());
    for (auto const& command : sections.command_order) {
        // `at` works on a const map and finds every command, since each was queued when its map
        // element was created.
        auto const& [count, statuses] = sections.failures.at(command);
        // Three failures of "npm test" with statuses 1, 2 and 1 give "- ` npm test ` failed 3
        // times (exit 1, 2)".
        std::string line = "- " + inline_code(command) + " failed " +
                           (count == 1 ? std::string("once") : std::to_string(count) + " times");
        if (!statuses.empty()) {
            line += " (exit ";
            for (std::size_t i = 0; i < statuses.size(); ++i)
                line += (i ? ", " : "") + statuses[i];
            line += ")";
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

/// A section of list lines under its heading; nothing when it has no line.
void append_section(std::string& out, std::string_view heading,
                    const std::vector<std::string>& lines) {
    if (lines.empty())
        return;
    // Each section brings its own blank line in front, as the text before it ends without a
    // newline.
    out += "\n\n## " + std::string(heading) + "\n";
    for (auto const& line : lines)
        out += "\n" + line;
}

/// Every entry in full, grouped by tag in the order the tags first appear.
void append_entries_by_tag(std::string& out, const std::vector<DigestEntry>& entries,
                           const std::vector<Parsed>& parsed) {
    std::vector<std::string> tags;
    for (auto const& entry : entries)
        if (std::find(tags.begin(), tags.end(), entry.tag) == tags.end())
            tags.push_back(entry.tag);
    for (auto const& tag : tags) {
        // Entries with an empty tag form a group of their own, placed where the first of them
        // appears.
        out += "\n\n## " + (tag.empty() ? std::string("Entries") : "Tag: " + tag);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].tag != tag)
                continue;
            out += "\n\n### " + parsed[i].title;
            if (!parsed[i].body.empty())
                out += "\n\n" + parsed[i].body;
        }
    }
}

} // namespace

std::string session_digest(const std::vector<DigestEntry>& entries,
                           std::optional<std::string_view> reason, std::string_view heading) {
    std::vector<Parsed> parsed;
    parsed.reserve(entries.size());
    for (auto const& entry : entries)
        parsed.push_back(parse(entry.text));

    std::string out = "# " + std::string(heading) + "\n\n";
    if (reason)
        out += "Compiled without the model: " + std::string(*reason) + "\n\n";
    // Counts every entry, including those that no summary section lists; an empty input ends here
    // with "0 entries."
    out += std::to_string(entries.size()) + (entries.size() == 1 ? " entry." : " entries.");

    Sections const sections = sort_into_sections(parsed);
    append_section(out, "Commits", sections.commits);
    append_section(out, "Failing commands", failing_command_lines(sections));
    append_section(out, "Notes", sections.notes);
    append_entries_by_tag(out, entries, parsed);
    return out;
}

} // namespace quietpad::ai
