#pragma once

// A running `quietpad --qtpd-mcp` that a test talks to line by line.

#include "platform/json.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quietpad::testing {

/// How the server ended once its input was closed.
struct McpExit {
    int exit_code = -1;    ///< -1 when it was killed at the deadline or by a signal
    std::string extra_out; ///< standard output after the last line read (should stay empty)
    std::string err;       ///< standard error
};

/// The server process with pipes to its standard input, output and error. Killed on
/// destruction when it is still running.
class McpProcess {
public:
    /// Starts the executable with "--qtpd-mcp" in `cwd`, with `env` set on top of the current
    /// environment; throws when it cannot be started.
    McpProcess(const std::filesystem::path& cwd, const std::map<std::string, std::string>& env);
    McpProcess(const McpProcess&) = delete;
    McpProcess& operator=(const McpProcess&) = delete;
    ~McpProcess();

    /// Writes the bytes followed by a newline; false when the server no longer reads.
    bool send(std::string_view line);

    /// Writes the bytes exactly; false when the server no longer reads.
    bool send_raw(std::string_view bytes);

    /// Writes a request {"jsonrpc":"2.0","id":id,"method":method,"params"?:params}.
    bool request(const Json& id, std::string_view method, const Json& params = nullptr);

    /// The next line of standard output, waiting at most `deadline`; none at the deadline or the
    /// end of output.
    std::optional<std::string>
    read_line(std::chrono::milliseconds deadline = std::chrono::seconds(20));

    /// The next line parsed as JSON; a JSON string holding an error text when nothing came or
    /// the line is not JSON, so comparisons fail with something to read.
    Json receive(std::chrono::milliseconds deadline = std::chrono::seconds(20));

    /// `request` followed by `receive`.
    Json call(const Json& id, std::string_view method, const Json& params = nullptr);

    /// Closes standard input and waits for the end, at most `deadline`.
    McpExit finish(std::chrono::milliseconds deadline = std::chrono::seconds(20));

private:
    int m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    int m_err = -1;
    std::string m_pending; ///< output read past the last line handed out
    std::string m_err_text;
};

} // namespace quietpad::testing
