#pragma once

// Shared by the agent tests: a temporary HOME holding small Codex and Claude Code log trees in
// the agents' own line shapes.

#include "platform/json.h"
#include "support/temp_home.h"

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace quietpad::testing {

/// A prompt typed into Codex.
inline std::string codex_prompt_line(const std::string& text) {
    return Json{{"timestamp", "2026-03-04T10:00:01.000Z"},
                {"type", "event_msg"},
                {"payload", {{"type", "user_message"}, {"message", text}, {"kind", "plain"}}}}
        .dump();
}

/// Context Codex injects itself, which is no prompt.
inline std::string codex_context_line(const std::string& text) {
    return Json{{"type", "response_item"},
                {"payload",
                 {{"type", "message"},
                  {"role", "user"},
                  {"content", Json::array({{{"type", "input_text"}, {"text", text}}})}}}}
        .dump();
}

/// A prompt typed into Claude Code, with extra members set as given.
inline std::string claude_user_line(const Json& content, const Json& extra = Json::object()) {
    Json line = {{"parentUuid", nullptr},  {"isSidechain", false},
                 {"userType", "external"}, {"cwd", "/somewhere"},
                 {"type", "user"},         {"message", {{"role", "user"}, {"content", content}}},
                 {"uuid", "5f2c"}};
    for (auto const& [key, value] : extra.items())
        line[key] = value;
    return line.dump();
}

class AgentLogTest : public TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        project = home() / "code" / "my.web_app x";
        std::filesystem::create_directories(project);
    }

    std::filesystem::path codex_sessions() const { return home() / ".codex/sessions"; }

    /// A Codex session log: the session_meta line, then the given lines.
    std::filesystem::path codex_log(const std::string& name, const std::string& cwd,
                                    const std::vector<std::string>& lines) const {
        std::string text =
            Json{{"timestamp", "2026-03-04T10:00:00.000Z"},
                 {"type", "session_meta"},
                 {"payload", {{"id", "0199"}, {"cwd", cwd}, {"originator", "codex_cli_rs"}}}}
                .dump() +
            "\n";
        for (auto const& line : lines)
            text += line + "\n";
        return write(codex_sessions() / "2026/03/04" / name, text);
    }

    /// The Claude Code log folder of the project (its ASCII path with every other character
    /// made "-").
    std::filesystem::path claude_folder() const {
        std::string name = project.string();
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '-';
        }
        return home() / ".claude/projects" / name;
    }

    std::filesystem::path project;
};

} // namespace quietpad::testing
