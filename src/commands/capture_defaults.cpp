/*
 * Gathers what the first run can offer to capture, from the login shell, the agents' log folders
 * and the agent list, and shapes it as JSON. The sources are asked independently, so one that
 * finds nothing leaves its own member empty while the others are still filled.
 * get_capture_defaults therefore returns no error, whereas get_executable_path passes a failure
 * on.
 */
#include "commands/capture_defaults.h"

#include "agents/agent_settings.h"
#include "capture/shell_kind.h"
#include "platform/paths.h"

namespace quietpad::commands {

OrderedJson to_json(const CaptureDefaults& defaults) {
    OrderedJson out = OrderedJson::object();
    // nullptr becomes JSON null, so the key stays in the object when there is no value.
    out["loginShell"] = defaults.login_shell ? OrderedJson(*defaults.login_shell) : nullptr;
    out["hookShell"] = defaults.hook_shell ? OrderedJson(*defaults.hook_shell) : nullptr;
    out["agentSource"] = defaults.agent_source ? OrderedJson(*defaults.agent_source) : nullptr;
    OrderedJson agents = OrderedJson::array();
    for (auto const& [id, name] : defaults.agents) {
        OrderedJson agent = OrderedJson::object();
        agent["id"] = id;
        agent["name"] = name;
        agents.push_back(std::move(agent));
    }
    out["agents"] = std::move(agents);
    return out;
}

std::optional<std::string> agent_source_in(const fs::path& home) {
    // Claude Code comes first when both have left logs: it is the source the settings list first.
    struct Folder {
        const char* relative;
        const char* source;
    };
    static constexpr Folder kFolders[] = {
        {".claude/projects", "claude-code"},
        {".codex/sessions", "codex"},
    };
    for (auto const& folder : kFolders) {
        std::error_code ec;
        // With an error_code, a missing or unreadable path gives false instead of an exception,
        // and the search goes on to the next folder.
        if (fs::is_directory(home / folder.relative, ec))
            return std::string(folder.source);
    }
    return std::nullopt;
}

CaptureDefaults get_capture_defaults() {
    CaptureDefaults defaults;
    defaults.login_shell = capture::login_shell_path();
    // A login shell of /bin/tcsh fills login_shell but leaves hook_shell empty.
    if (auto const shell = capture::login_shell())
        defaults.hook_shell = std::string(capture::shell_name(*shell));
    if (auto home = platform::home_dir())
        defaults.agent_source = agent_source_in(*home);
    for (auto const& agent : agents::list_agents()) {
        if (agent.found)
            defaults.agents.emplace_back(agent.id, agent.name);
    }
    return defaults;
}

Result<std::string> get_executable_path() {
    auto const path = TRY(platform::executable_path());
    return platform::display(path);
}

} // namespace quietpad::commands
