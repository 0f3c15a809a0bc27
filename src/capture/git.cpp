/*
 * Runs git with a time limit and shapes its output for captures. git_answer keeps two failures
 * apart: an error when the process could not be run, an empty optional when time ran out. run_git
 * turns both into errors, while read_diff reports only the timeout, as a sentence for the entry.
 */
#include "capture/git.h"

#include "platform/process.h"
#include "platform/text.h"
#include "platform/utf8.h"

namespace quietpad::capture {

std::string git_timeout_text(std::chrono::milliseconds limit) {
    auto const ms = limit.count();
    std::string seconds = std::to_string(ms / 1000);
    // Leading zeros are restored before trailing ones are dropped: 1050 ms leaves 50, padded to
    // "050", cut to "05", giving "1.05". The part is not zero here, so the loop meets another
    // digit and stops.
    if (auto const part = ms % 1000; part != 0) {
        std::string decimals = std::to_string(part);
        decimals.insert(0, 3 - decimals.size(), '0');
        while (decimals.back() == '0')
            decimals.pop_back();
        seconds += "." + decimals;
    }
    return "git did not answer within " + seconds + " s";
}

namespace {

/// git's trimmed standard output, or nothing when it ran out of time.
Result<std::optional<std::string>> git_answer(const fs::path& dir,
                                              const std::vector<std::string>& args,
                                              std::chrono::milliseconds limit) {
    auto const finished = TRY(platform::run_process("git", args, dir, limit));
    if (finished.timed_out)
        return std::nullopt;
    // The bytes are made valid UTF-8 before trimming and before any later cut by utf8_floor.
    std::string const text = platform::to_valid_utf8(finished.out);
    return std::string(platform::trim(text));
}

CaptureDiff read_diff(const fs::path& repo, const std::vector<std::string>& args,
                      std::chrono::milliseconds limit) {
    auto diff = git_answer(repo, args, limit);
    // Any other failure (git missing, the folder gone) is no diff, and nothing to explain.
    if (!diff)
        return {};
    if (!*diff)
        return {{}, "The diff was left out: " + git_timeout_text(limit) + "."};
    return {std::move(**diff), {}};
}

} // namespace

Result<std::string> run_git(const fs::path& dir, const std::vector<std::string>& args,
                            std::chrono::milliseconds limit) {
    auto answer = TRY(git_answer(dir, args, limit));
    if (!answer)
        return fail(git_timeout_text(limit));
    return std::move(*answer);
}

std::string cap_diff(std::string diff) {
    if (diff.size() <= kDiffLimit)
        return diff;
    // The suffix is added after the cut, so a shortened diff may end up longer than kDiffLimit by
    // the suffix's length.
    diff.resize(platform::utf8_floor(diff, kDiffLimit));
    diff += kDiffTruncatedSuffix;
    return diff;
}

CaptureDiff read_working_tree_diff(const fs::path& repo, std::chrono::milliseconds limit) {
    return read_diff(repo, {"diff", "HEAD"}, limit);
}

std::string working_tree_diff(const fs::path& repo) {
    // Drops left_out, so a caller cannot tell a timeout from a clean tree here.
    return cap_diff(read_working_tree_diff(repo).text);
}

CaptureDiff read_last_commit_diff(const fs::path& repo, std::chrono::milliseconds limit) {
    return read_diff(repo, {"show", "--pretty=", "HEAD"}, limit);
}

// The result is a view of the caller's text, which must outlive it.
std::optional<std::string_view> present_diff(std::string_view diff) {
    if (platform::trim(diff).empty())
        return std::nullopt;
    return diff;
}

} // namespace quietpad::capture
