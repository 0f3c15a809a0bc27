#pragma once

#include "ai/call_options.h"
#include "capture/git.h"
#include "platform/result.h"

#include <filesystem>
#include <string_view>

namespace quietpad::capture {

/// The note drafted for a commit whose subject line is empty.
inline constexpr std::string_view kDefaultCommitSubject = "git commit";

/// Logs the last commit of the repository at `repo` (canonical): its subject and diff (capped)
/// are drafted into an entry of today's session of the project named by the folder, then the
/// model may move one open card of the project's board with the source "ai". Each git call may
/// take `git_time_limit`: a subject not given in time counts as empty, a diff not given in time
/// is left out and the entry says so. Blocking: waits for the model. Fails with the error of the
/// project name, of starting git for the subject, of the session or of the entry write; a
/// missing diff, an unreachable model and any failure of the board step only degrade the
/// capture.
[[nodiscard]] Result<void>
capture_from_git_commit(const std::filesystem::path& repo, const ai::CallOptions& options = {},
                        std::chrono::milliseconds git_time_limit = kGitTimeLimit);

} // namespace quietpad::capture
