#pragma once

// Shared by the agent tests: a temporary HOME into which the session logs the real agent CLIs
// wrote (tests/agents/fixtures, their working folder written "@FOLDER@") are put where each
// agent keeps them, for a watched folder of the test's choosing.

#include "agents/log_files.h"
#include "agents/poll.h"
#include "platform/json.h"
#include "storage/config.h"
#include "support/temp_home.h"

#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <vector>

#ifndef QTPD_AGENT_FIXTURES
#error "QTPD_AGENT_FIXTURES names the fixture folder"
#endif

namespace quietpad::testing {

namespace fs = std::filesystem;

inline std::string agent_fixture(const std::string& name) {
    std::ifstream in(fs::path(QTPD_AGENT_FIXTURES) / name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

/// The text with every "@FOLDER@" made `folder` (as JSON text, so quotes stay quotes).
inline std::string with_folder(std::string text, const fs::path& folder) {
    std::string const quoted = Json(folder.native()).dump();
    std::string const bare = quoted.substr(1, quoted.size() - 2);
    for (std::size_t at = 0; (at = text.find("@FOLDER@", at)) != std::string::npos;) {
        text.replace(at, 8, bare);
        at += bare.size();
    }
    return text;
}

/// The texts of the prompts, an image prompt's text followed by " +image".
inline std::vector<std::string> texts(const std::vector<agents::FoundPrompt>& found) {
    std::vector<std::string> out;
    for (auto const& one : found)
        out.push_back(one.prompt.text + (one.prompt.image ? " +image" : ""));
    return out;
}

class AgentLogTest : public TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        project = home() / "code" / "my.web_app x";
        fs::create_directories(project);
    }

    /// A Claude Code session log of `folder` (a session started there).
    fs::path claude_log(const fs::path& folder, const std::string& session,
                        const std::string& text) const {
        return write(home() / ".claude/projects" / agents::folder_slug(folder) /
                         (session + ".jsonl"),
                     with_folder(text, folder));
    }
    fs::path codex_log(const fs::path& folder, const std::string& day, const std::string& name,
                       const std::string& text) const {
        return write(home() / ".codex/sessions" / day / name, with_folder(text, folder));
    }
    /// A Gemini CLI chat of `folder`, which projects.json names `name`.
    fs::path gemini_log(const fs::path& folder, const std::string& name, const std::string& session,
                        const std::string& text) const {
        fs::path const projects = home() / ".gemini/projects.json";
        Json map = Json::object();
        if (fs::exists(projects))
            map = parse_json(read(projects)).value()["projects"];
        map[folder.native()] = name;
        write(projects, Json{{"projects", map}}.dump(2));
        return write(home() / ".gemini/tmp" / name / "chats" / (session + ".jsonl"), text);
    }
    fs::path copilot_log(const fs::path& folder, const std::string& session,
                         const std::string& text) const {
        return write(home() / ".copilot/session-state" / session / "events.jsonl",
                     with_folder(text, folder));
    }
    fs::path qwen_log(const fs::path& folder, const std::string& session,
                      const std::string& text) const {
        return write(home() / ".qwen/projects" / agents::folder_slug(folder) / "chats" /
                         (session + ".jsonl"),
                     with_folder(text, folder));
    }
    /// OpenCode's database with the statements run (the fixture's, `folder` put in).
    fs::path opencode_db(const fs::path& folder, const std::string& sql) const {
        fs::path const db = home() / ".local/share/opencode/opencode.db";
        fs::create_directories(db.parent_path());
        sqlite3* handle = nullptr;
        EXPECT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(handle, with_folder(sql, folder).c_str(), nullptr, nullptr, &error),
                  SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(handle);
        return db;
    }

    /// One poll of the agents for the project folder; the test fails on an error.
    std::vector<agents::FoundPrompt> poll(const std::vector<std::string>& ids,
                                          const fs::path& folder) const {
        auto found = agents::poll_agents(storage::read_config(), ids, folder);
        EXPECT_TRUE(found) << (found ? "" : found.error());
        return found ? *found : std::vector<agents::FoundPrompt>{};
    }
    std::vector<std::string> poll_texts(const std::string& id) const {
        return texts(poll({id}, project));
    }

    /// Appends to a log as the agent does.
    static void append(const fs::path& file, const std::string& text) {
        std::ofstream out(file, std::ios::binary | std::ios::app);
        out << text;
    }

    /// Sets a file's (or folder's) modification time `age` back.
    static void age(const fs::path& path, std::chrono::hours age) {
        fs::last_write_time(path, fs::file_time_type::clock::now() - age);
    }

    fs::path project;
};

} // namespace quietpad::testing
