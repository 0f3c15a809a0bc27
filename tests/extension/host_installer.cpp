// Registers the native-messaging host for the browser test through the app's own install code,
// with the manifests naming the executable given on the command line (the app installs itself;
// this tool is not the program the browser should start).
#include "capture/host_manifest.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: qtpd_host_installer EXECUTABLE\n", stderr);
        return 2;
    }
    auto const installed = quietpad::capture::install_native_host(argv[1]);
    if (!installed) {
        std::fprintf(stderr, "%s\n", installed.error().c_str());
        return 1;
    }
    return 0;
}
