#pragma once

#include "platform/result.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::capture {

namespace fs = std::filesystem;

/// The largest diff handed to the model, in bytes.
inline constexpr std::size_t kDiffLimit = 6000;

/// What a cut diff ends with.
inline constexpr std::string_view kDiffTruncatedSuffix = "\n\u2026 (diff truncated)";

/// How long one git call of a capture may take. A git waiting on a lock, a hook or a stalled
/// file system would otherwise hold the capture, and the entry, for good.
inline constexpr std::chrono::milliseconds kGitTimeLimit{5000};

/// The error of a git call that ran out of time: "git did not answer within 5 s" (the limit in
/// seconds, with the decimals it needs).
std::string git_timeout_text(std::chrono::milliseconds limit);

/// Runs the program "git" with `args` in the folder `dir` and waits for it, at most `limit`.
/// Answers its standard output as UTF-8 (ill-formed bytes become U+FFFD) trimmed of white space
/// at both ends; standard error is discarded and the exit status is not consulted, so a failing
/// git command answers what it printed, as a rule nothing. Fails when git cannot be started (not
/// on the search path, `dir` missing), with the system's error text, and when it has not
/// finished within the limit, with `git_timeout_text`; git and everything it started are then
/// killed.
[[nodiscard]] Result<std::string> run_git(const fs::path& dir, const std::vector<std::string>& args,
                                          std::chrono::milliseconds limit = kGitTimeLimit);

/// A diff read for a capture.
struct CaptureDiff {
    std::string text;     ///< capped by `cap_diff`; empty when there is none
    std::string left_out; ///< when git ran out of time: a sentence for the entry saying so
};

/// The diff as it stands when it fits in `kDiffLimit` bytes; else its longest prefix of at most
/// that many bytes that splits no character, followed by `kDiffTruncatedSuffix`.
std::string cap_diff(std::string diff);

/// The uncommitted changes of the repository against its last commit ("git diff HEAD"), whole:
/// the capture leaves out secret files and replaces secrets before it caps the text with
/// `cap_diff`, so that a cut never halves a secret. Empty when git cannot be started or the
/// folder is no repository; empty and `left_out` saying why when git did not answer within
/// `limit`.
CaptureDiff read_working_tree_diff(const fs::path& repo,
                                   std::chrono::milliseconds limit = kGitTimeLimit);

/// `read_working_tree_diff`'s text alone, capped by `cap_diff`.
std::string working_tree_diff(const fs::path& repo);

/// The changes of the repository's last commit ("git show --pretty= HEAD"), whole, as
/// `read_working_tree_diff`. Empty when git cannot be started or the folder is no repository; empty
/// and `left_out` saying why when git did not answer within `limit`.
CaptureDiff read_last_commit_diff(const fs::path& repo,
                                  std::chrono::milliseconds limit = kGitTimeLimit);

/// The diff to draft with: none when it is empty or only white space, else the diff unchanged.
std::optional<std::string_view> present_diff(std::string_view diff);

} // namespace quietpad::capture
