#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::testing {

/// A program running as the session leader of a new pseudo-terminal of 80 by 24 cells, the way a
/// terminal emulator starts a shell, driven key by key: the test types, then waits for what the
/// terminal shows. Ended with SIGKILL when still running at destruction. Throws when the terminal
/// cannot be made.
class TerminalSession {
public:
    TerminalSession(const std::vector<std::string>& argv,
                    const std::map<std::string, std::string>& env,
                    const std::filesystem::path& cwd);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    /// Types the bytes, reading what the terminal shows meanwhile so that neither side blocks.
    void type(std::string_view keys);

    /// Reads what the terminal shows until `done` holds for it or the deadline passes; answers
    /// whether it held.
    bool wait_for(const std::function<bool(const std::string&)>& done,
                  std::chrono::milliseconds deadline = std::chrono::seconds(30));

    /// How often `text` occurs in everything the terminal has shown.
    std::size_t count(std::string_view text) const;

    /// Everything the terminal has shown so far.
    const std::string& output() const { return m_out; }

    /// The program's process id (also its session and process group id).
    int pid() const { return m_pid; }

private:
    /// Reads what is there within `wait`; false when the terminal has closed.
    bool read_some(std::chrono::milliseconds wait);

    int m_master = -1;
    int m_pid = -1;
    std::string m_out;
};

/// True when a process whose command name is `comm` runs in the session `sid`.
bool session_runs(int sid, std::string_view comm);

} // namespace quietpad::testing
