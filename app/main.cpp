// Picks the mode from the first argument and turns a tool mode's outcome into an exit status.
#include "modes/modes.h"
#include "platform/utf8.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Shell command lines can carry any bytes; the modes work on text, so ill-formed UTF-8 is
// replaced rather than refused.
std::string arg(int argc, char** argv, int index) {
    if (index >= argc)
        return {};
    return quietpad::platform::to_valid_utf8(argv[index]);
}

int finish(std::string_view prefix, const quietpad::Result<void>& outcome) {
    if (outcome)
        return 0;
    std::string line(prefix);
    line += outcome.error();
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    using namespace quietpad;
    if (argc < 2)
        return modes::run();
    std::string_view const mode = argv[1];

    if (mode == "--help" || mode == "-h") {
        modes::print_usage();
        return 0;
    }
    if (mode == "--version") {
        modes::print_version();
        return 0;
    }
    if (mode == "--qtpd-git-commit") {
        // A path is bytes, not text: hand it over unchanged.
        std::string path = argc > 2 ? std::string(argv[2]) : std::string(".");
        return finish("QTPD git-commit capture failed: ", modes::capture_from_git_commit_cli(path));
    }
    // Zsh blocks written before the command came on standard input still use the arguments.
    if (mode == "--qtpd-shell-error")
        return finish("QTPD shell-error capture failed: ",
                      modes::capture_from_shell_error_cli(arg(argc, argv, 2), arg(argc, argv, 3)));
    if (mode == "--qtpd-shell-error-stdin")
        return finish("QTPD shell-error capture failed: ",
                      modes::capture_from_shell_error_stdin_cli(arg(argc, argv, 2)));
    if (mode == "--qtpd-native-host")
        return finish("QTPD native host failed: ", modes::run_native_host_cli());
    // Browsers start the host with their own arguments (Chrome's family the caller's origin,
    // Firefox the manifest's path and the add-on's id): never the desktop. Paths stay bytes.
    if (modes::is_browser_start(mode))
        return finish(
            "QTPD native host failed: ",
            modes::run_native_host_for_browser(std::vector<std::string>(argv + 1, argv + argc)));
    if (mode == "--qtpd-task") {
        std::vector<std::string> args;
        for (int i = 2; i < argc; ++i)
            args.push_back(arg(argc, argv, i));
        return finish("QTPD task command failed: ", modes::task_cli(args));
    }
    if (mode == "--qtpd-redact") {
        std::vector<std::string> args;
        for (int i = 2; i < argc; ++i)
            args.push_back(arg(argc, argv, i));
        return finish("QTPD redact failed: ", modes::redact_cli(args));
    }
    if (mode == "--qtpd-report") {
        std::vector<std::string> args;
        for (int i = 2; i < argc; ++i)
            args.push_back(arg(argc, argv, i));
        return finish("QTPD report failed: ", modes::report_cli(args));
    }
    if (mode == "--qtpd-doctor")
        return modes::doctor_cli();
    if (mode == "--qtpd-mcp")
        return finish("QTPD mcp server failed: ", modes::run_mcp_server_cli());
    return modes::run();
}
