/*
 * Writes a growing JSON-lines log in the shape of an agent's session files. The constructor makes
 * the folder and names the first file; append adds prompts, replies and lines that are no prompts;
 * new_session moves on to the next file name. The prompt and byte counters run on across sessions.
 */
#include "soak/claude_log.h"

#include "platform/json.h"

#include <cctype>
#include <fstream>
#include <string>

namespace quietpad::soak {

std::filesystem::path claude_folder(const std::filesystem::path& home,
                                    const std::filesystem::path& project) {
    // /home/u/api becomes -home-u-api; the leading slash turns into a dash too.
    std::string name = project.string();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '-';
    }
    return home / ".claude/projects" / name;
}

namespace fs = std::filesystem;

namespace {

// Stops at the first word that reaches the size, so the text can run over by up to 7 bytes: 200
// asked for gives 200 to 207.
std::string words(std::mt19937& rng, std::size_t bytes) {
    static constexpr const char* kWords[] = {"const", "return", "cache", "request", "handler",
                                             "retry", "layout", "token", "session", "index"};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kWords) - 1);
    std::string out;
    while (out.size() < bytes) {
        out += kWords[pick(rng)];
        out += ' ';
    }
    return out;
}

} // namespace

ClaudeLog::ClaudeLog(fs::path folder, unsigned seed) : m_folder(std::move(folder)), m_rng(seed) {
    // Opening a file for writing does not create its folder, so the folder has to be there before
    // the first append.
    fs::create_directories(m_folder);
    new_session();
}

void ClaudeLog::new_session() {
    std::error_code ec;
    // No file is named yet when the constructor calls this. Later the old log goes, while the new
    // one appears on disk only with the next append.
    if (!m_file.empty())
        fs::remove(m_file, ec);
    m_file = m_folder / ("session-" + std::to_string(++m_session) + ".jsonl");
}

std::size_t ClaudeLog::append(std::size_t prompts) {
    std::string text;
    // dump without an indent stays on one line and escapes line breaks inside strings, so each
    // record takes exactly one line.
    auto const add = [&](const Json& line) { text += line.dump() + "\n"; };
    for (std::size_t i = 0; i < prompts; ++i) {
        add({{"type", "user"},
             {"isSidechain", false},
             {"message",
              {{"role", "user"},
               {"content", "Prompt " + std::to_string(++m_prompt) + ": " + words(m_rng, 200)}}}});
        add({{"type", "assistant"},
             {"message",
              {{"role", "assistant"},
               {"content", Json::array({{{"type", "text"}, {"text", words(m_rng, 1500)}}})}}}});
    }
    // What is no prompt: a tool result, a meta line, and a continuation notice.
    add({{"type", "user"},
         {"isSidechain", false},
         {"message",
          {{"role", "user"},
           {"content",
            Json::array({{{"type", "tool_result"}, {"content", words(m_rng, 1000)}}})}}}});
    // These closing lines are written even when prompts is 0, and the returned count leaves them
    // out.
    add({{"type", "user"},
         {"isMeta", true},
         {"message", {{"role", "user"}, {"content", "<command-name>/clear</command-name>"}}}});
    std::ofstream(m_file, std::ios::app | std::ios::binary) << text;
    m_bytes += text.size();
    return prompts;
}

} // namespace quietpad::soak
