/*
 * Picks out the prompts typed into Codex, whose session logs are searched as one tree for all
 * projects. A log is matched to a project by the working folder in its first line; the newest
 * match goes to read_new_prompts, with codex_prompt as the filter for a single line.
 */
#include "agents/codex.h"

#include "agents/log_files.h"
#include "agents/read_position.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "storage/json_members.h"

#include <fstream>

namespace quietpad::agents {

std::optional<std::string> codex_session_cwd(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line))
        return std::nullopt;
    if (line.ends_with('\r'))
        line.pop_back();
    auto const parsed = parse_json(line);
    if (!parsed)
        return std::nullopt;
    const Json* payload = storage::object_member(*parsed, "payload");
    if (payload == nullptr)
        return std::nullopt;
    return storage::string_member(*payload, "cwd");
}

std::optional<std::string> codex_prompt(const Json& line) {
    if (storage::string_member(line, "type") != "event_msg")
        return std::nullopt;
    const Json* payload = storage::object_member(line, "payload");
    // A missing "type" is an empty optional, which compares unequal to the text, so such lines are
    // skipped too.
    if (payload == nullptr || storage::string_member(*payload, "type") != "user_message")
        return std::nullopt;
    auto const message = storage::string_member(*payload, "message");
    if (!message)
        return std::nullopt;
    std::string_view const trimmed = platform::trim(*message);
    if (trimmed.empty())
        return std::nullopt;
    return std::string(trimmed);
}

Result<std::vector<std::string>> poll_codex(const std::string& project, const fs::path& folder) {
    auto const home = platform::home_dir();
    if (!home)
        return std::vector<std::string>{};
    std::vector<fs::path> logs;
    collect_jsonl_files(*home / ".codex/sessions", logs);
    // Filtering must come before newest_file, or a later session in another project would hide
    // this one's log. A log without a readable folder gives an empty optional, unequal to any
    // path, and is dropped. The texts must match exactly: a session in "/work/app/src" does not
    // count for "/work/app".
    std::erase_if(logs,
                  [&](const fs::path& log) { return codex_session_cwd(log) != folder.native(); });
    auto const newest = newest_file(logs);
    if (!newest)
        return std::vector<std::string>{};
    return read_new_prompts(kCodexLabel, project, *newest, codex_prompt);
}

} // namespace quietpad::agents
