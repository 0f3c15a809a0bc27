/*
 * Prints a fixed notice that the desktop window is not available, followed by the tool modes and
 * their arguments, to standard output, then returns 0, so the caller sees success.
 */
#include "modes.h"

#include <cstdio>

namespace quietpad {

int run() {
    std::fputs(
        "Quietpad: the desktop window is not available yet.\n"
        "The tool modes of this executable:\n"
        "  quietpad --qtpd-git-commit [REPOSITORY]   log the last commit of a repository\n"
        "  quietpad --qtpd-shell-error COMMAND STATUS log a failed shell command\n"
        "  quietpad --qtpd-native-host               serve the browser extension\n"
        "  quietpad --qtpd-task SUBCOMMAND ...       read and change a project's task board\n",
        stdout);
    return 0;
}

} // namespace quietpad
