#include "modes/modes.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "platform/shared_library.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace quietpad::modes {

namespace {

// The window module's file name. A build tree keeps it beside the executable; an installed
// program keeps it in its private library folder, `<prefix>/<libdir>/quietpad/`, reached from
// `<prefix>/bin/` through the library folder relative to the prefix that the build bakes in.
constexpr const char* kShellModule = "quietpad-shell.so";
constexpr const char* kInstallLibDir = QUIETPAD_INSTALL_LIBDIR;
constexpr const char* kShellEntry = "quietpad_shell_main";

// Said when neither display variable names a display: GTK would only fail after WebKit had been
// loaded, and with a text that does not say what to do.
constexpr const char* kNoGraphicalSession =
    "no graphical session: set DISPLAY or WAYLAND_DISPLAY, or start Quietpad from your desktop";

bool has_graphical_session() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}

int report(const std::string& text) {
    platform::print_line("Quietpad: " + text);
    return 1;
}

} // namespace

// GTK and WebKit live in a module of their own, opened here and only here, so that the tool
// modes start without mapping them. The module is never closed: GTK and WebKit leave threads
// and exit handlers behind that point into it.
int run() {
    if (!has_graphical_session())
        return report(kNoGraphicalSession);
    auto executable = platform::executable_path();
    if (!executable)
        return report(executable.error());
    auto const folder = executable->parent_path();
    auto module = folder / kShellModule;
    std::error_code ec;
    if (!std::filesystem::exists(module, ec))
        module = folder.parent_path() / kInstallLibDir / "quietpad" / kShellModule;
    auto const library = platform::open_library(module.c_str());
    if (!library)
        return report("cannot load the desktop window: " + library.error());
    platform::LibrarySymbols symbols(*library);
    int (*entry)(const char*) = nullptr;
    symbols.find(kShellEntry, entry);
    if (auto const complete = symbols.complete(); !complete)
        return report("cannot load the desktop window: " + complete.error());
    return entry(executable->c_str());
}

} // namespace quietpad::modes
