#pragma once

#include "ai/capture_facts.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::capture {

/// Reads `git diff --numstat` / `git show --numstat` output ("added<TAB>removed<TAB>path" per
/// line, "-" for the counts of a binary file); lines that are not of that shape are skipped.
std::vector<ai::FileChange> parse_numstat(std::string_view numstat);

/// The files the last commit changed, with their line counts. Empty when git cannot tell.
std::vector<ai::FileChange> last_commit_files(const std::filesystem::path& repo);

/// The files changed and not committed: tracked changes against the last commit, then the files
/// git does not track yet (ignored files left out). Empty when git cannot tell.
std::vector<ai::FileChange> uncommitted_files(const std::filesystem::path& repo);

/// The checked-out branch; none on a detached head or outside a repository.
std::optional<std::string> current_branch(const std::filesystem::path& repo);

/// The facts of the last commit: short hash, body, branch and files.
ai::CaptureFacts last_commit_facts(const std::filesystem::path& repo);

/// The facts of the working tree: branch and the files not committed (the folder and anything
/// else are the caller's).
ai::CaptureFacts working_tree_facts(const std::filesystem::path& repo);

} // namespace quietpad::capture
