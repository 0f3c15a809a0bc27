#pragma once

#include "platform/result.h"

#include <string>
#include <string_view>
#include <vector>

namespace quietpad::modes {

/// The desktop application; returns the process's exit status. Without a graphical session
/// (DISPLAY and WAYLAND_DISPLAY unset or empty) it loads nothing and returns 1 after one line on
/// standard error: "Quietpad: no graphical session: set DISPLAY or WAYLAND_DISPLAY, or start
/// Quietpad from your desktop".
int run();

/// "--help": the modes and their arguments, on standard output.
void print_usage();

/// "--version": "quietpad <version>", on standard output.
void print_version();

/// "--qtpd-git-commit": captures the last commit of the repository at `path`.
[[nodiscard]] Result<void> capture_from_git_commit_cli(const std::string& path);

/// "--qtpd-shell-error": captures a failed shell command and its exit status text.
[[nodiscard]] Result<void> capture_from_shell_error_cli(const std::string& command,
                                                        const std::string& exit_status);

/// "--qtpd-shell-error-stdin": the same with the command read from standard input to its end (an
/// argument cannot be longer than 128 KiB; a command line can). Ill-formed UTF-8 is replaced.
[[nodiscard]] Result<void> capture_from_shell_error_stdin_cli(const std::string& exit_status);

/// "--qtpd-native-host": serves the browser extension over standard input and output.
[[nodiscard]] Result<void> run_native_host_cli();

/// True when the first argument is one a browser starts its native host with (the caller's
/// origin, or a manifest's path): such a start runs the host or nothing, never the desktop.
bool is_browser_start(std::string_view first);

/// The host as a browser starts it (`capture::is_browser_start` of the first argument holds):
/// checks the caller (`capture::check_browser_caller`), then serves it as `run_native_host_cli`.
/// A refused caller reads nothing.
[[nodiscard]] Result<void> run_native_host_for_browser(const std::vector<std::string>& args);

/// "--qtpd-task": the task-board command line.
[[nodiscard]] Result<void> task_cli(const std::vector<std::string>& args);

/// "--qtpd-redact [--dry-run]": finds the secrets in the whole log (entries and boards) and
/// replaces them in place; with "--dry-run" only lists them. Prints one line per secret ("file:
/// line: kind", the file relative to the data root) and a last line with the totals.
[[nodiscard]] Result<void> redact_cli(const std::vector<std::string>& args);

/// "--qtpd-report RANGE [--project NAME]... [--format markdown|json|csv]": the report of what
/// was done in the range (see report::run_report) on standard output.
[[nodiscard]] Result<void> report_cli(const std::vector<std::string>& args);

/// "--qtpd-mcp": the MCP server for coding agents on standard input and output. Standard output
/// carries nothing but protocol messages: anything else the process might print goes to standard
/// error. Fails with the system's text when the streams cannot be set up, read or written.
[[nodiscard]] Result<void> run_mcp_server_cli();

/// "--qtpd-doctor": checks the setup and prints one line per check (ok, warn or fail, and what to
/// do) on standard output. Answers the exit status: 1 when any check failed, else 0.
int doctor_cli();

} // namespace quietpad::modes
