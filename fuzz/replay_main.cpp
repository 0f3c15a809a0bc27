// Runs a fuzz target's entry point once per file, for the regular builds' tests: every file
// directly in the folders given (sorted by name) and every file given by name. A folder that
// does not exist holds nothing. Exits with 1 when nothing at all was given.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputs_of(const fs::path& arg) {
    std::error_code ec;
    if (!fs::is_directory(arg, ec))
        return fs::is_regular_file(arg, ec) ? std::vector<fs::path>{arg} : std::vector<fs::path>{};
    std::vector<fs::path> files;
    for (auto const& item : fs::directory_iterator(arg)) {
        if (item.is_regular_file())
            files.push_back(item.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER_OR_FILE...\n", argv[0]);
        return 1;
    }
    std::size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        for (auto const& file : inputs_of(argv[i])) {
            std::ifstream in(file, std::ios::binary);
            std::string const bytes{std::istreambuf_iterator<char>(in), {}};
            std::fprintf(stderr, "replay %s\n", file.c_str());
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                   bytes.size());
            ++count;
        }
    }
    std::fprintf(stderr, "%zu inputs replayed\n", count);
    return 0;
}
