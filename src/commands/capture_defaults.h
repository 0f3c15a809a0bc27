#pragma once

#include "platform/json.h"
#include "platform/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quietpad::commands {

namespace fs = std::filesystem;

/// What the first run offers to switch on for each capture source.
struct CaptureDefaults {
    /// The user's login shell as a path; none when neither $SHELL nor the password entry names
    /// one.
    std::optional<std::string> login_shell;
    /// That shell's name when it is one the failing-command hook is written for ("bash",
    /// "zsh", "fish"); none otherwise.
    std::optional<std::string> hook_shell;
    /// The coding agent whose log folder exists ("claude-code" or "codex"); none when neither.
    std::optional<std::string> agent_source;
    /// Every coding agent whose data folder exists: id and name, in the settings' order.
    std::vector<std::pair<std::string, std::string>> agents;
};

/// {"loginShell": text or null, "hookShell": text or null, "agentSource": text or null,
/// "agents": [{"id", "name"}]}.
OrderedJson to_json(const CaptureDefaults& defaults);

/// The coding agent whose log folder exists below `home`: "claude-code" for
/// `.claude/projects`, else "codex" for `.codex/sessions`; none when neither is a folder.
std::optional<std::string> agent_source_in(const fs::path& home);

/// "get_capture_defaults": the login shell, the hook shell it is, and the agent found in the home
/// folder (none without a home folder).
CaptureDefaults get_capture_defaults();

/// "get_executable_path": the absolute path of the running executable as text, or the system's
/// error text.
[[nodiscard]] Result<std::string> get_executable_path();

} // namespace quietpad::commands
