#include "ai/capture_facts.h"

#include "ai/text_util.h"
#include "platform/text.h"

#include <algorithm>
#include <vector>

namespace quietpad::ai {
namespace {

/// A code span that survives backticks inside the text: the fence is one backtick longer than
/// the longest run in it, and a text starting or ending with a backtick gets a space of padding.
std::string code_span(std::string_view text) {
    std::size_t longest = 0;
    std::size_t run = 0;
    for (char c : text) {
        // A backtick extends the current run and any other character resets it, so "a``b`c" has a
        // longest run of 2 and gets a fence of three.
        run = c == '`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    std::string const fence(longest + 1, '`');
    // Without the space a backtick at the edge would merge with the fence and change its length,
    // and the span would no longer close where it should.
    bool const pad = text.starts_with('`') || text.ends_with('`');
    std::string out = fence;
    if (pad)
        out += ' ';
    out += text;
    if (pad)
        out += ' ';
    return out + fence;
}

} // namespace

std::string fenced_block(std::string_view text) {
    std::size_t longest = 0;
    std::size_t run = 0;
    for (char c : text) {
        run = c == '`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    // Three backticks are the least a markdown fence may have; a text with a run of three gets
    // four.
    std::string const fence(std::max<std::size_t>(3, longest + 1), '`');
    return fence + "\n" + std::string(text) + "\n" + fence;
}

namespace {

std::string counts(const FileChange& file) {
    // Tested before the counts, because a file git does not track may lack them too and would
    // otherwise be labelled binary.
    if (file.untracked)
        return "new, not yet tracked";
    if (!file.added || !file.removed)
        return "binary";
    return "+" + std::to_string(*file.added) + " \u2212" + std::to_string(*file.removed);
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (auto const& part : parts) {
        // The separator depends on the output so far, not on the position, so an empty first part
        // would get none. The callers here pass parts that are never empty.
        if (!out.empty())
            out += separator;
        out += part;
    }
    return out;
}

/// The commit body quoted line by line, so its own markdown stays inside the quote.
std::string quoted(std::string_view body) {
    std::vector<std::string> lines;
    while (true) {
        auto const end = body.find('\n');
        std::string_view const line = text::trim_end(body.substr(0, end));
        // A blank line still gets its ">", since a truly empty line would end the quote.
        lines.push_back(line.empty() ? ">" : "> " + std::string(line));
        if (end == std::string_view::npos)
            break;
        body.remove_prefix(end + 1);
    }
    return join(lines, "\n");
}

} // namespace

std::string render_facts(const CaptureFacts& facts) {
    std::vector<std::string> blocks;
    if (facts.commit_body && !platform::trim(*facts.commit_body).empty())
        blocks.push_back(quoted(platform::trim(*facts.commit_body)));
    if (facts.command) {
        blocks.push_back("**Command:**");
        blocks.push_back(fenced_block(*facts.command));
    }
    // The short facts share one paragraph, each on its own line (a markdown hard break).
    std::vector<std::string> lines;
    if (facts.exit_status)
        lines.push_back("**Exit status:** " + *facts.exit_status);
    if (facts.commit)
        lines.push_back("**Commit:** " + code_span(*facts.commit));
    if (facts.page)
        lines.push_back("**Page:** " + code_span(*facts.page));
    if (facts.folder)
        lines.push_back("**Folder:** " + code_span(*facts.folder));
    if (facts.branch)
        lines.push_back("**Branch:** " + code_span(*facts.branch));
    if (!lines.empty())
        blocks.push_back(join(lines, "  \n"));
    if (!facts.files.empty()) {
        std::vector<std::string> items;
        items.reserve(facts.files.size());
        for (auto const& file : facts.files)
            items.push_back("- " + code_span(file.path) + " (" + counts(file) + ")");
        blocks.push_back(facts.uncommitted ? "**Files changed, not committed:**"
                                           : "**Files changed:**");
        blocks.push_back(join(items, "\n"));
    }
    return join(blocks, "\n\n");
}

std::optional<std::string> page_of_browser_note(std::string_view note) {
    constexpr std::string_view kPage = "Page: ";
    while (!note.empty()) {
        auto const end = note.find('\n');
        std::string_view const line = platform::trim(note.substr(0, end));
        // The match is case-sensitive and needs the space after the colon. The first line that
        // yields an address wins, and later ones are not looked at.
        if (line.starts_with(kPage)) {
            auto const page = platform::trim(line.substr(kPage.size()));
            if (!page.empty())
                return std::string(page);
        }
        if (end == std::string_view::npos)
            break;
        note.remove_prefix(end + 1);
    }
    return std::nullopt;
}

} // namespace quietpad::ai
