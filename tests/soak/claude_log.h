#pragma once

#include <cstddef>
#include <filesystem>
#include <random>

namespace quietpad::soak {

/// Claude Code's log folder for a project folder under `home`: every character of the folder's
/// path but ASCII letters and digits becomes "-".
std::filesystem::path claude_folder(const std::filesystem::path& home,
                                    const std::filesystem::path& project);

/// A Claude Code session log of one project that keeps growing: typed prompts among long
/// assistant turns, tool results and meta lines, in the agent's line shapes. Now and then the
/// agent starts a new session: a new log file, the old one removed.
class ClaudeLog {
public:
    ClaudeLog(std::filesystem::path folder, unsigned seed);

    /// Appends a few lines; answers how many of them are typed prompts.
    std::size_t append(std::size_t prompts);

    /// Starts a new log file and removes the old one.
    void new_session();

    /// Bytes written so far, over all files.
    std::size_t bytes() const { return m_bytes; }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_file;
    std::mt19937 m_rng;
    std::size_t m_session = 0;
    std::size_t m_prompt = 0;
    std::size_t m_bytes = 0;
};

} // namespace quietpad::soak
