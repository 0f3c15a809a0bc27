#pragma once

#include "platform/json.h"
#include "platform/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quietpad::agents {

namespace fs = std::filesystem;

/// The label of Codex read positions in the settings file.
inline constexpr std::string_view kCodexLabel = "codex";

/// The folder the Codex session ran in: "payload" → "cwd" of the file's first line (up to its
/// line feed, one trailing carriage return dropped). Nothing when the file cannot be opened, is
/// empty, the line is not JSON or the member is not a text.
std::optional<std::string> codex_session_cwd(const fs::path& file);

/// The prompt a Codex log line holds: for {"type":"event_msg","payload":{"type":"user_message",
/// "message":<text>}} the message trimmed of white space, when anything is left.
std::optional<std::string> codex_prompt(const Json& line);

/// The prompts typed into Codex for the project since the last poll, in log order. Reads the
/// newest log under ~/.codex/sessions whose session ran exactly in `folder`, from the stored
/// position (see `read_new_prompts`). Empty without a home folder, logs or a matching log; fails
/// only with the text of a settings write.
[[nodiscard]] Result<std::vector<std::string>> poll_codex(const std::string& project,
                                                          const fs::path& folder);

} // namespace quietpad::agents
