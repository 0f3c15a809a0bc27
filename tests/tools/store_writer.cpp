// A separate process that changes the store once, so tests can race many writers.
//   store_writer entry PROJECT DATE SESSION TAG
//   store_writer config KEY VALUE
#include "storage/config.h"
#include "storage/sessions.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    using namespace quietpad;
    std::string const what = argc > 1 ? argv[1] : "";
    if (what == "entry" && argc == 6) {
        auto written = storage::write_entry(argv[2], argv[3], argv[4], argv[5], "title", "summary",
                                            std::nullopt);
        if (!written) {
            std::fprintf(stderr, "%s\n", written.error().c_str());
            return 1;
        }
        return 0;
    }
    if (what == "config" && argc == 4) {
        auto written = storage::write_config_string(argv[2], argv[3]);
        if (!written) {
            std::fprintf(stderr, "%s\n", written.error().c_str());
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "usage: store_writer entry PROJECT DATE SESSION TAG | config KEY VALUE\n");
    return 2;
}
