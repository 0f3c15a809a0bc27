// Times starting a watcher::Notifier on a repository-like tree (a node_modules of 20,000 folders,
// a .git with its object folders, a source tree of a few hundred folders) against a naive
// recursive watch that puts an inotify watch on every folder, in one run, and prints both
// times and both watch counts.
//
//   watch_bench [--modules N] [--source N] [--runs R]
#include "platform/inotify.h"
#include "watcher/notifier.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace quietpad;

struct Options {
    int modules = 20'000; // folders under node_modules
    int source = 300;     // folders of the source tree
    int runs = 5;
};

// The parent folder must already exist, since an ofstream creates the file but not its folders.
// That is why make_tree creates each folder before it touches a file in it.
void touch(const fs::path& path) {
    std::ofstream(path) << "// " << path.filename().string() << "\n";
}

// A package is ten folders: the package, lib, lib/internal, dist, dist/esm, dist/cjs, src,
// src/utils, test and types, each with a file.
void make_tree(const fs::path& root, const Options& options) {
    constexpr const char* kPackageFolders[] = {
        "lib", "lib/internal", "dist", "dist/esm", "dist/cjs", "src", "src/utils", "test", "types"};
    // Rounds up to whole packages: the default 20,000 gives 2,000 packages, and 25 gives three, so
    // 30 folders. Zero or less makes none.
    for (int p = 0; p * 10 < options.modules; ++p) {
        fs::path const package = root / "node_modules" / ("pkg-" + std::to_string(p));
        fs::create_directories(package);
        touch(package / "package.json");
        for (auto const* folder : kPackageFolders) {
            fs::create_directories(package / folder);
            touch(package / folder / "index.js");
        }
    }
    for (int i = 0; i < 256; ++i) {
        // Room for two hex digits and the closing NUL: 0 gives "00" and 255 gives "ff", the names
        // git uses for its loose object folders.
        char name[3];
        std::snprintf(name, sizeof name, "%02x", i);
        fs::create_directories(root / ".git/objects" / name);
    }
    for (auto const* folder : {".git/refs/heads", ".git/refs/tags", ".git/hooks", ".git/info"})
        fs::create_directories(root / folder);
    touch(root / ".git/index");
    // Source modules of ten folders each.
    for (int m = 0; m * 10 < options.source; ++m) {
        fs::path const module = root / "src" / ("module" + std::to_string(m));
        for (auto const* folder : {"", "components", "components/forms", "hooks", "api", "api/v1",
                                   "styles", "utils", "tests", "tests/fixtures"}) {
            fs::create_directories(module / folder);
            touch(module / folder / "index.ts");
        }
    }
    touch(root / "package.json");
}

// Owns the inotify descriptor that the watches belong to. They last as long as it is open, so the
// caller can hold them and time their release by closing it.
struct NaiveWatch {
    platform::UniqueFd inotify;
    std::size_t watches = 0;
};

// The naive way: every folder under the root gets a watch, nothing is skipped.
NaiveWatch naive_watch(const fs::path& root) {
    auto inotify = platform::open_inotify();
    if (!inotify) {
        std::fprintf(stderr, "inotify: %s\n", inotify.error().c_str());
        std::exit(1);
    }
    std::size_t count = 0;
    auto add = [&](const fs::path& folder) {
        auto wd = platform::add_folder_watch(inotify->get(), folder, platform::Links::DontFollow);
        // One refused watch ends the program, so a returned count covers the whole tree. The
        // kernel limits watches per user, and the default tree takes 20,566 here: 20,001 for
        // node_modules and below, 263 for .git, 301 for src and one for the root.
        if (!wd) {
            std::fprintf(stderr, "naive watch of %s: %s\n", folder.c_str(),
                         std::strerror(wd.error().code));
            std::exit(1);
        }
        ++count;
    };
    // The iterator below gives what lies under the root but not the root itself, so its watch is
    // added separately.
    add(root);
    for (auto const& entry : fs::recursive_directory_iterator(root)) {
        // is_directory follows links, so a link to a folder would pass that test alone. The second
        // test keeps links out, and by default the iterator does not walk into them either.
        if (entry.is_directory() && !entry.is_symlink())
            add(entry.path());
    }
    return {std::move(*inotify), count};
}

// Takes a copy, so sorting leaves the caller's list in run order. The list must not be empty. An
// even count gives the upper of the two middle values: 1, 2, 3 and 4 give 3.
double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string const flag = argv[i];
        // Text that is not a number reads as 0. For --runs that is raised to 1, so the loop runs
        // at least once and median has a value to pick.
        int const value = std::atoi(argv[i + 1]);
        if (flag == "--modules")
            options.modules = value;
        else if (flag == "--source")
            options.source = value;
        else if (flag == "--runs")
            options.runs = std::max(1, value);
        else {
            std::fprintf(stderr, "usage: watch_bench [--modules N] [--source N] [--runs R]\n");
            return 2;
        }
    }

    // mkdtemp writes the chosen name over the six X's in this string, which from then on names the
    // real folder, both for the tree and for the removal at the end.
    std::string pattern = (fs::temp_directory_path() / "qtpd-watch-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    fs::path const root = fs::path(pattern) / "app";
    auto const made_at = Clock::now();
    make_tree(root, options);
    std::size_t folders = 0;
    // The root is not among these entries, so the naive watch count comes out one higher than this
    // number.
    for (auto const& entry : fs::recursive_directory_iterator(root))
        folders += entry.is_directory() ? 1 : 0;
    std::printf("tree: %zu folders below the root (%.1f s to build)\n", folders,
                std::chrono::duration<double>(Clock::now() - made_at).count());

    std::vector<double> notifier_ms, naive_ms, notifier_stop_ms, naive_stop_ms;
    std::size_t notifier_watches = 0, naive_watches = 0;
    for (int run = 0; run < options.runs; ++run) {
        {
            auto const start = Clock::now();
            auto notifier = watcher::Notifier::create(root, [](watcher::Delivery) {});
            auto const took = Clock::now() - start;
            if (!notifier) {
                std::fprintf(stderr, "notifier: %s\n", notifier.error().c_str());
                return 1;
            }
            notifier_ms.push_back(std::chrono::duration<double, std::milli>(took).count());
            // Has to be read before the reset below, which leaves no notifier to ask.
            notifier_watches = (*notifier)->watch_count();
            auto const stop = Clock::now();
            // Destroys the notifier inside the timed stretch. Left to the end of the block, its
            // shutdown would go unmeasured.
            notifier->reset();
            notifier_stop_ms.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - stop).count());
        }
        {
            auto const start = Clock::now();
            auto naive = naive_watch(root);
            auto const took = Clock::now() - start;
            naive_ms.push_back(std::chrono::duration<double, std::milli>(took).count());
            naive_watches = naive.watches;
            auto const stop = Clock::now();
            // Replacing the descriptor closes the old one, and the kernel then drops the watches
            // that belong to it, so this line is the whole naive stop.
            naive.inotify = platform::UniqueFd();
            naive_stop_ms.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - stop).count());
        }
    }

    std::printf("%-28s %12s %12s %10s\n", "", "start (ms)", "stop (ms)", "watches");
    std::printf("%-28s %12.2f %12.2f %10zu\n", "Notifier", median(notifier_ms),
                median(notifier_stop_ms), notifier_watches);
    std::printf("%-28s %12.2f %12.2f %10zu\n", "naive watch of every folder", median(naive_ms),
                median(naive_stop_ms), naive_watches);
    std::printf("(median of %d runs)\n", options.runs);
    fs::remove_all(pattern);
    return 0;
}
