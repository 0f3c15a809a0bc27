#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quietpad::capture {

/// At the desktop's start, points what an earlier or other build of the program installed at
/// `executable`: the post-commit hooks of `folders` when the git trigger is on (a hook of the
/// user's own stays), the zsh block when it is installed, and the native-messaging host manifests
/// that exist. Never stops at a problem; answers one line per part that had one, for printing.
std::vector<std::string>
refresh_installed_integrations(const std::vector<std::filesystem::path>& folders,
                               const std::filesystem::path& executable);

/// `refresh_installed_integrations` with the running executable; its lookup's error is the one
/// problem when it fails.
std::vector<std::string>
refresh_installed_integrations(const std::vector<std::filesystem::path>& folders);

} // namespace quietpad::capture
