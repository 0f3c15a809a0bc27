#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quietpad::testing {

/// What a finished child process left behind.
struct ProcessResult {
    int exit_code = -1;     ///< the exit status, or -1 when it was killed or timed out
    bool timed_out = false; ///< killed at the deadline
    std::string out;        ///< standard output
    std::string err;        ///< standard error
};

/// How to start a child.
struct ProcessOptions {
    std::optional<std::filesystem::path> cwd;
    std::string input;                      ///< written to standard input, then closed
    std::map<std::string, std::string> env; ///< set on top of the current environment
    std::chrono::milliseconds deadline{30000};
};

/// A started child and the test's ends of pipes to its standard input, output and error.
struct SpawnedProcess {
    int pid = -1;
    int in = -1, out = -1, err = -1;
};

/// Starts `argv` (its first word looked up in PATH unless it holds a slash) in `cwd` when set,
/// with `env` set on top of the current environment and its standard streams on pipes; throws
/// when it cannot be started. The caller waits for it and closes the descriptors.
SpawnedProcess spawn_process(const std::vector<std::string>& argv,
                             const std::optional<std::filesystem::path>& cwd,
                             const std::map<std::string, std::string>& env);

/// Runs `argv` and waits for it with a deadline; throws when it cannot be started.
ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options = {});

/// A started child that runs while the test does something else.
class Child {
public:
    Child(const std::vector<std::string>& argv, const ProcessOptions& options = {});
    Child(Child&&) noexcept;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child();

    /// Waits for the end (killing it at the deadline) and collects its output.
    ProcessResult wait();

private:
    int m_pid = -1;
    int m_in = -1, m_out = -1, m_err = -1;
    std::string m_input;
    std::chrono::milliseconds m_deadline;
};

/// The quietpad executable under test.
std::filesystem::path quietpad_exe();

/// A small program that writes one entry or one setting, for racing writers across processes.
std::filesystem::path store_writer_exe();

} // namespace quietpad::testing
