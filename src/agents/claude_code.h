#pragma once

#include "platform/json.h"
#include "platform/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::agents {

namespace fs = std::filesystem;

/// The label of Claude Code read positions in the settings file.
inline constexpr std::string_view kClaudeCodeLabel = "claudeCode";

/// The name Claude Code gives a project's log folder: the folder's full path with every
/// character that is not an ASCII letter or digit (the slash included) replaced by one "-".
std::string claude_code_folder_name(const fs::path& folder);

/// The prompt a Claude Code log line holds: a line of "type" "user", neither "isMeta" nor
/// "isSidechain" true, whose "message" → "content" is a text that, trimmed, is not empty and does
/// not begin with one of the markers the agent puts into its own user lines. The trimmed text.
std::optional<std::string> claude_code_prompt(const Json& line);

/// The prompts typed into Claude Code for the project since the last poll, in log order. Reads
/// the newest log directly in ~/.claude/projects/<folder name>, from the stored position (see
/// `read_new_prompts`). Empty without a home folder, a log folder or a log; fails only with the
/// text of a settings write.
[[nodiscard]] Result<std::vector<std::string>> poll_claude_code(const std::string& project,
                                                                const fs::path& folder);

} // namespace quietpad::agents
