/*
 * Resolves the repository path to its canonical form first; if that fails, nothing is captured.
 */
#include "capture/git_capture.h"
#include "modes/modes.h"
#include "platform/paths.h"

namespace quietpad::modes {

Result<void> capture_from_git_commit_cli(const std::string& path) {
    auto repository = TRY(platform::canonical(path));
    return capture::capture_from_git_commit(repository);
}

} // namespace quietpad::modes
