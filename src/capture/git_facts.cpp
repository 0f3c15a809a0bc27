/*
 * Collects facts about a repository by asking git several short questions and parsing the plain
 * text it prints. Each question stands alone: one that fails or answers nothing leaves its own
 * fact empty and the others are still asked. Every call runs under run_git's default time limit,
 * so the waits can add up.
 */
#include "capture/git_facts.h"

#include "capture/git.h"

#include <charconv>

namespace quietpad::capture {
namespace {

// The whole text must be a number. git's "-" for a binary file therefore gives nothing, which
// parse_numstat tells apart from garbage by looking at the text again.
std::optional<long> count_of(std::string_view text) {
    long value = 0;
    auto const [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Folds an error and an empty answer into one case, since run_git also answers empty text when a
// git command fails without printing.
std::optional<std::string> non_empty(Result<std::string> text) {
    if (!text || text->empty())
        return std::nullopt;
    return std::move(*text);
}

// A final newline adds no empty line, but blank lines in between are visited: "a\n\nb" gives "a",
// "" and "b". Visitors must cope with empty text.
template <typename Visit> void each_line(std::string_view text, Visit visit) {
    while (!text.empty()) {
        auto const end = text.find('\n');
        visit(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

} // namespace

std::vector<ai::FileChange> parse_numstat(std::string_view numstat) {
    std::vector<ai::FileChange> files;
    each_line(numstat, [&](std::string_view line) {
        auto const first = line.find('\t');
        if (first == std::string_view::npos)
            return;
        auto const second = line.find('\t', first + 1);
        // A line with nothing after the second tab names no file and is skipped.
        if (second == std::string_view::npos || second + 1 >= line.size())
            return;
        auto const added = line.substr(0, first);
        // In "3\t1\ta.cpp" the tabs are at 1 and 3, so this takes one character from 2, "1", and
        // the path starts at 4. Later tabs stay in the path.
        auto const removed = line.substr(first + 1, second - first - 1);
        ai::FileChange file{std::string(line.substr(second + 1)), count_of(added),
                            count_of(removed), false};
        // Only a count or git's "-" for binary files make a numstat line.
        if ((file.added || added == "-") && (file.removed || removed == "-"))
            files.push_back(std::move(file));
    });
    return files;
}

std::vector<ai::FileChange> last_commit_files(const std::filesystem::path& repo) {
    auto const out = run_git(repo, {"show", "--numstat", "--pretty=format:", "HEAD"});
    return out ? parse_numstat(*out) : std::vector<ai::FileChange>{};
}

std::vector<ai::FileChange> uncommitted_files(const std::filesystem::path& repo) {
    // Before the first commit HEAD names nothing and git prints no counts; the untracked files are
    // still listed below.
    auto const tracked = run_git(repo, {"diff", "--numstat", "HEAD"});
    auto files = tracked ? parse_numstat(*tracked) : std::vector<ai::FileChange>{};
    // git diff leaves out untracked files, so they are asked for separately. They carry no line
    // counts, and the last field set to true marks them.
    auto const untracked = run_git(repo, {"ls-files", "--others", "--exclude-standard"});
    if (untracked)
        each_line(*untracked, [&](std::string_view path) {
            if (!path.empty())
                files.push_back(
                    ai::FileChange{std::string(path), std::nullopt, std::nullopt, true});
        });
    return files;
}

std::optional<std::string> current_branch(const std::filesystem::path& repo) {
    // "symbolic-ref" names the branch also before its first commit, and prints nothing on a
    // detached head.
    return non_empty(run_git(repo, {"symbolic-ref", "--quiet", "--short", "HEAD"}));
}

ai::CaptureFacts last_commit_facts(const std::filesystem::path& repo) {
    ai::CaptureFacts facts;
    // With --verify and --quiet git prints nothing when HEAD has no commit, so the field stays
    // empty instead of holding an unresolved name.
    facts.commit =
        non_empty(run_git(repo, {"rev-parse", "--verify", "--quiet", "--short", "HEAD"}));
    facts.commit_body = non_empty(run_git(repo, {"log", "-1", "--pretty=%b"}));
    facts.branch = current_branch(repo);
    facts.files = last_commit_files(repo);
    return facts;
}

ai::CaptureFacts working_tree_facts(const std::filesystem::path& repo) {
    ai::CaptureFacts facts;
    facts.branch = current_branch(repo);
    facts.files = uncommitted_files(repo);
    facts.uncommitted = true;
    return facts;
}

} // namespace quietpad::capture
