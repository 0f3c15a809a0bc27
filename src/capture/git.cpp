#include "capture/git.h"

#include "platform/process.h"
#include "platform/text.h"
#include "platform/utf8.h"

namespace quietpad::capture {

Result<std::string> run_git(const fs::path& dir, const std::vector<std::string>& args) {
    auto const finished = TRY(platform::run_process("git", args, dir));
    std::string const text = platform::to_valid_utf8(finished.out);
    return std::string(platform::trim(text));
}

std::string cap_diff(std::string diff) {
    if (diff.size() <= kDiffLimit)
        return diff;
    diff.resize(platform::utf8_floor(diff, kDiffLimit));
    diff += kDiffTruncatedSuffix;
    return diff;
}

std::string working_tree_diff(const fs::path& repo) {
    auto diff = run_git(repo, {"diff", "HEAD"});
    if (!diff)
        return {};
    return cap_diff(std::move(*diff));
}

std::string last_commit_diff(const fs::path& repo) {
    auto diff = run_git(repo, {"show", "--pretty=", "HEAD"});
    if (!diff)
        return {};
    return cap_diff(std::move(*diff));
}

std::optional<std::string_view> present_diff(std::string_view diff) {
    if (platform::trim(diff).empty())
        return std::nullopt;
    return diff;
}

} // namespace quietpad::capture
