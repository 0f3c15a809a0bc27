#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quietpad::testing {

/// A store writer running in a loop mode (tests/tools/store_writer.cpp) that the test kills with
/// SIGKILL at a moment of its choosing. Standard output is piped back line by line; standard
/// error passes through to the test's own.
class KillableWriter {
public:
    explicit KillableWriter(const std::vector<std::string>& args);
    KillableWriter(const KillableWriter&) = delete;
    KillableWriter& operator=(const KillableWriter&) = delete;
    ~KillableWriter();

    /// Waits until the writer printed "ready"; false when it ended or the deadline passed first.
    bool wait_ready(std::chrono::milliseconds deadline);

    /// What the end of a writer looked like.
    struct Outcome {
        bool killed = false;            ///< ended by our SIGKILL (not on its own)
        int exit_code = -1;             ///< the exit status when it ended on its own
        std::vector<std::string> lines; ///< every line it printed after "ready"
    };

    /// Sends SIGKILL (the writer may have ended already), reaps it and collects its lines.
    Outcome kill();

private:
    void read_to_end();

    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_buffer;
};

} // namespace quietpad::testing
