#pragma once

#include "platform/result.h"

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

/// Runs the program "git" with `args` in the folder `dir` and waits for it. Answers its standard
/// output as UTF-8 (ill-formed bytes become U+FFFD) trimmed of white space at both ends; standard
/// error is discarded and the exit status is not consulted, so a failing git command answers
/// what it printed, as a rule nothing. Fails only when git cannot be started (not on the search
/// path, `dir` missing), with the system's error text.
[[nodiscard]] Result<std::string> run_git(const fs::path& dir,
                                          const std::vector<std::string>& args);

/// The diff as it stands when it fits in `kDiffLimit` bytes; else its longest prefix of at most
/// that many bytes that splits no character, followed by `kDiffTruncatedSuffix`.
std::string cap_diff(std::string diff);

/// The uncommitted changes of the repository against its last commit ("git diff HEAD"), capped
/// by `cap_diff`. Empty when git cannot be started or the folder is no repository.
std::string working_tree_diff(const fs::path& repo);

/// The changes of the repository's last commit ("git show --pretty= HEAD"), capped by
/// `cap_diff`. Empty when git cannot be started or the folder is no repository.
std::string last_commit_diff(const fs::path& repo);

/// The diff to draft with: none when it is empty or only white space, else the diff unchanged.
std::optional<std::string_view> present_diff(std::string_view diff);

} // namespace quietpad::capture
