// What `quietpad --help` and `quietpad --version` print.
#include "modes/modes.h"
#include "platform/version.h"

#include <cstdio>
#include <string>

namespace quietpad::modes {

namespace {

// Printed exactly as it stands: the text starts right after the opening parenthesis, so no blank
// line comes first, and its last line break ends the output. The arguments of "--qtpd-redact" and
// "--qtpd-report" are also spelled out in the error texts of redact_cli.cpp and report_cli.cpp, so
// a change to them has to be made in both places.
constexpr std::string_view kUsage = R"(Usage: quietpad [MODE [ARGUMENT...]]

Without a mode, opens the Review window and the tray icon (needs a graphical session).

Tool modes, each does one job and exits:
  --qtpd-git-commit [REPOSITORY]    log the last commit (run by the post-commit hook)
  --qtpd-shell-error-stdin STATUS   log a failed shell command read from standard input
                                    (run by the shell hooks)
  --qtpd-shell-error COMMAND STATUS the same, the command as an argument (older zsh hooks)
  --qtpd-native-host                talk to the browser extension over native messaging
  --qtpd-task SUBCOMMAND [ARG...]   read and change a project's task board
  --qtpd-mcp                        serve the log and the boards to coding agents (MCP, stdio)
  --qtpd-doctor                     check the setup, one line per check, and say what to fix
  --qtpd-redact [--dry-run]         replace the secrets in the whole log (entries, boards);
                                    with --dry-run only list them (file:line: kind)
  --qtpd-report RANGE [--project NAME]... [--format markdown|json|csv]
                                    what was done and the hours, across projects (all by
                                    default); RANGE is standup, today, week, last-week or
                                    FROM..TO (YYYY-MM-DD); csv gives the timesheet

  --help                            print this text
  --version                         print the version

See quietpad(1) for the details.
)";

// Writes by length, so the view needs no terminating zero, and adds no newline: the caller's text
// must bring its own.
void print(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

} // namespace

void print_usage() {
    print(kUsage);
}

void print_version() {
    // The joined string is a temporary that lives until this call returns, which is long enough
    // because print keeps no view of it.
    print("quietpad " + std::string(platform::kVersion) + "\n");
}

} // namespace quietpad::modes
