/*
 * Resolves the given path to its canonical form, then captures from the repository there.
 */
#include "modes.h"
#include "platform/paths.h"
#include "storage/git_capture.h"

namespace quietpad {

Result<void> capture_from_git_commit_cli(const std::string& path) {
    auto repository = TRY(platform::canonical(path));
    return storage::capture_from_git_commit(repository);
}

} // namespace quietpad
