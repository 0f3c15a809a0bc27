#include "report/entry_kind.h"

#include "platform/text.h"

#include <algorithm>
#include <vector>

namespace quietpad::report {

namespace {

constexpr std::string_view kCommit = "**Commit:** ";
constexpr std::string_view kCommand = "**Command:**";
constexpr std::string_view kExitStatus = "**Exit status:** ";
constexpr std::string_view kPage = "**Page:** ";

/// The text of a code span ("`a`", "`` a` ``"), or the text as it stands when it is none.
std::string unspan(std::string_view text) {
    text = platform::trim(text);
    std::size_t fence = 0;
    while (fence < text.size() && text[fence] == '`')
        ++fence;
    if (fence == 0 || text.size() < 2 * fence ||
        text.substr(text.size() - fence) != std::string_view(text.data(), fence))
        return std::string(text);
    auto inner = text.substr(fence, text.size() - 2 * fence);
    if (inner.size() >= 2 && inner.front() == ' ' && inner.back() == ' ')
        inner = inner.substr(1, inner.size() - 2);
    return std::string(inner);
}

/// The lines of a text, without their line feeds.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (true) {
        auto const end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return lines;
        text.remove_prefix(end + 1);
    }
}

/// The text of the fenced block that starts at `lines[at]` or after the blank lines there,
/// joined by line feeds.
std::string fenced_text(const std::vector<std::string_view>& lines, std::size_t at) {
    while (at < lines.size() && platform::trim(lines[at]).empty())
        ++at;
    if (at >= lines.size())
        return {};
    std::string_view const open = platform::trim(lines[at]);
    std::size_t fence = 0;
    while (fence < open.size() && open[fence] == '`')
        ++fence;
    if (fence < 3)
        return {};
    std::string out;
    for (std::size_t i = at + 1; i < lines.size(); ++i) {
        std::string_view const line = platform::trim(lines[i]);
        if (line.size() >= fence && line.find_first_not_of('`') == std::string_view::npos)
            break;
        if (i > at + 1)
            out += '\n';
        out += lines[i];
    }
    return out;
}

/// True when the title is how a prompt logged word for word is titled: the summary's start with
/// its line breaks and tabs made spaces.
bool titled_by_its_start(const storage::SessionEntry& entry) {
    auto const spaced = [](std::string_view text) {
        std::string out;
        for (char c : text)
            out += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
        return out;
    };
    std::string const title = spaced(platform::trim(entry.title));
    if (title.empty())
        return false;
    return spaced(entry.summary.substr(0, title.size() + 8)).starts_with(title);
}

} // namespace

std::string first_line(std::string_view text) {
    for (auto line : lines_of(text))
        if (auto const trimmed = platform::trim(line); !trimmed.empty())
            return std::string(trimmed);
    return {};
}

EntryFacts read_facts(const storage::SessionEntry& entry) {
    EntryFacts facts;
    bool command = false;
    // A fact is a line of its own outside code blocks: a command or a drafted summary may quote
    // a line that looks like one.
    std::size_t fence = 0;
    auto const lines = lines_of(entry.summary);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The short facts end with a markdown hard break (two spaces).
        std::string_view const line = platform::trim(lines[i]);
        std::size_t const ticks = std::min(line.find_first_not_of('`'), line.size());
        if (fence > 0) {
            if (ticks >= fence && ticks == line.size())
                fence = 0;
            continue;
        }
        if (ticks >= 3) {
            fence = ticks;
            continue;
        }
        if (line.starts_with(kCommit) && facts.commit.empty()) {
            facts.commit = unspan(line.substr(kCommit.size()));
        } else if (line == kCommand && !command) {
            command = true;
            facts.command = fenced_text(lines, i + 1);
        } else if (line.starts_with(kExitStatus) && facts.exit_status.empty()) {
            facts.exit_status = std::string(platform::trim(line.substr(kExitStatus.size())));
        } else if (line.starts_with(kPage) && facts.page.empty()) {
            facts.page = unspan(line.substr(kPage.size()));
        }
    }
    if (!facts.commit.empty())
        facts.kind = EntryKind::Commit;
    else if (command)
        facts.kind = EntryKind::FailedCommand;
    else if (!facts.page.empty() || entry.screenshot_path)
        facts.kind = EntryKind::BrowserError;
    else if (entry.tag == "note" && titled_by_its_start(entry))
        facts.kind = EntryKind::AgentPrompt;
    return facts;
}

} // namespace quietpad::report
