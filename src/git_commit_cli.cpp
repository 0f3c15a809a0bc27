#include "modes.h"
#include "platform/paths.h"

namespace quietpad {

Result<void> capture_from_git_commit_cli(const std::string& path) {
    auto repository = TRY(platform::canonical(path));
    (void)repository;
    return fail("not available yet");
}

} // namespace quietpad
