// Times the log's search with its index over a generated log against ripgrep (`rg -i -F`, a whole
// process) and against the plain scan of the files, in one run, and prints for each the median
// and the spread (fastest to slowest run), the ratio to ripgrep, and the index's size on disk.
//
//   log_bench [--entries N] [--runs R]        (10,000 entries and 15 runs by default)
//   log_bench ... --home DIR                  (keeps the generated log in DIR and reuses it)
//   log_bench ... --quietpad PATH             (the executable for the MCP rows; by default the
//                                              build's app/quietpad beside this program's folder)
//   log_bench ... --watch 1                   (with the desktop's watch of the data root running
//                                              in this process, as it does while the app runs)
//   log_bench ... --lost 1                    (only the index lost and built again in the
//                                              background by the desktop: the first searches,
//                                              and whole MCP processes after a minute)
//   log_bench ... --lost 1 --ran S            (the same after S seconds instead of a minute)
//   log_bench --search QUERY                  (one search in a fresh process; used by the above)
#include "bench_util.h"
#include "log/background_build.h"
#include "log/index.h"
#include "log/scan.h"
#include "log/search.h"
#include "log/watch_link.h"
#include "log_generator.h"
#include "storage/config.h"
#include "storage/data_root.h"
#include "storage/sessions.h"
#include "storage/settings.h"
#include "watcher/index_watch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using quietpad::bench::run_quietly;
using quietpad::bench::shown;
using quietpad::bench::time_runs;
using quietpad::bench::Timing;

std::uintmax_t size_with_wal(const fs::path& file) {
    std::uintmax_t total = 0;
    for (char const* suffix : {"", "-wal", "-shm"}) {
        std::error_code ec;
        auto const size = fs::file_size(fs::path(file.native() + suffix), ec);
        total += ec ? 0 : size;
    }
    return total;
}

std::uintmax_t tree_size(const fs::path& dir) {
    std::uintmax_t total = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec))
            total += it->file_size(ec);
    }
    return total;
}

/// The session a coding agent has with the MCP server for one search: initialize, then one
/// search_log, then the end of its input.
void write_mcp_session(const fs::path& path, const std::string& query) {
    std::FILE* out = std::fopen(path.c_str(), "w");
    std::fprintf(out,
                 "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\",\"params\":"
                 "{\"protocolVersion\":\"2025-11-25\",\"capabilities\":{},"
                 "\"clientInfo\":{\"name\":\"log_bench\",\"version\":\"1\"}}}\n"
                 "{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}\n"
                 "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"tools/call\",\"params\":"
                 "{\"name\":\"search_log\",\"arguments\":{\"query\":\"%s\","
                 "\"project\":\"bench\"}}}\n",
                 query.c_str());
    std::fclose(out);
}

/// The desktop's part in keeping the index: its watch of the data root, and the background build
/// that starts once the watch listens.
struct Desktop {
    quietpad::log::BuildGate gate;
    std::unique_ptr<quietpad::watcher::IndexWatch> watch;
    std::unique_ptr<quietpad::log::BackgroundBuild> build;
    /// Searches as the window's do: taking turns with the build, asking the watch over its
    /// socket (the desktop asks it directly, which saves the socket's round trip).
    mutable quietpad::log::Searcher searcher{&gate};

    Desktop(const fs::path& root, const fs::path& index) {
        namespace qp = quietpad;
        watch = qp::watcher::IndexWatch::start(root, qp::log::watch_socket_for(index));
        qp::log::BackgroundBuild::Options options;
        if (auto* const w = watch.get())
            options.before = [w] { (void)w->wait_listening(); };
        build = qp::log::BackgroundBuild::start(root, gate, std::move(options));
    }
    ~Desktop() {
        build.reset();
        watch.reset();
    }
};

/// The index lost (deleted, or never built on this machine) while the desktop starts: how long
/// the first search takes while the desktop builds the index again in the background, in this
/// process (as the window searches) and as a whole MCP process; then, once the desktop has run a
/// minute, whole MCP processes and searches in this process.
int lost_index_bench(const fs::path& root, const fs::path& index, const fs::path& home,
                     const fs::path& quietpad, int runs, int ran_s) {
    namespace qp = quietpad;
    std::string const query = qp::bench::kMissWord;
    fs::path const session = home / "session.jsonl";
    write_mcp_session(session, query);
    bool const mcp = fs::exists(quietpad);
    (void)qp::log::scan_search("bench", query); // the files in the page cache, as after a boot

    auto lost_then = [&](auto&& timed) {
        return time_runs(runs, [&] {
            qp::log::remove_index_file(index);
            Desktop const desktop(root, index);
            timed();
        });
    };
    std::printf(
        "(ms: median (min-max) of %d runs; query \"%s\", no match: every entry is read)\n\n", runs,
        query.c_str());
    std::printf("| %-52s | %-26s |\n", "case", "time");
    std::printf("|---|---|\n");
    // Only the search is timed: each run loses the index and starts the desktop first.
    std::vector<double> first;
    for (int r = 0; r < std::max(1, runs); ++r) {
        qp::log::remove_index_file(index);
        Desktop const desktop(root, index);
        auto const start = Clock::now();
        (void)desktop.searcher.search("bench", query);
        first.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(first.begin(), first.end());
    Timing const in_process{first[first.size() / 2], first.front(), first.back()};
    std::printf("| %-52s | %-26s |\n", "first search after start, in the desktop",
                shown(in_process).c_str());
    if (mcp) {
        Timing const whole = lost_then([&] {
            run_quietly({quietpad.string(), "--qtpd-mcp"}, session.c_str());
        });
        std::printf("| %-52s | %-26s |\n", "first search after start, whole MCP process",
                    shown(whole).c_str());
    }

    // The desktop started once more on a lost index and left running a minute.
    qp::log::remove_index_file(index);
    auto const started = Clock::now();
    Desktop const desktop(root, index);
    bool const through = desktop.build && desktop.build->wait_done();
    double const built_s = std::chrono::duration<double>(Clock::now() - started).count();
    std::this_thread::sleep_until(started + std::chrono::seconds(ran_s));
    std::printf("| %-52s | %-26s |\n", "background build from nothing (one run)",
                through ? (std::to_string(static_cast<int>(built_s * 1000)) + " ms").c_str()
                        : "gave up");
    if (mcp) {
        Timing const whole = time_runs(runs, [&] {
            run_quietly({quietpad.string(), "--qtpd-mcp"}, session.c_str());
        });
        std::printf("| %-52s | %-26s |\n",
                    ("after " + std::to_string(ran_s) + " s, whole MCP process").c_str(),
                    shown(whole).c_str());
    }
    Timing const searched = time_runs(runs, [&] { (void)desktop.searcher.search("bench", query); });
    std::printf("| %-52s | %-26s |\n",
                ("after " + std::to_string(ran_s) + " s, in the desktop").c_str(),
                shown(searched).c_str());
    return through ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    namespace qp = quietpad;
    if (argc == 3 && std::string(argv[1]) == "--search") {
        auto const hits = qp::log::search("bench", argv[2]);
        if (!hits) {
            std::fprintf(stderr, "search: %s\n", hits.error().c_str());
            return 1;
        }
        std::printf("%zu\n", hits->size());
        return 0;
    }
    int entries = 10000, runs = 15;
    bool watched = false, lost = false;
    int ran_s = 60;
    fs::path kept;
    fs::path quietpad =
        fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "quietpad";
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string const flag = argv[i];
        int const value = std::atoi(argv[i + 1]);
        if (flag == "--entries")
            entries = std::max(1, value);
        else if (flag == "--runs")
            runs = std::max(1, value);
        else if (flag == "--home")
            kept = fs::absolute(argv[i + 1]);
        else if (flag == "--watch")
            watched = value != 0;
        else if (flag == "--lost")
            lost = value != 0;
        else if (flag == "--ran")
            ran_s = std::max(0, value);
        else if (flag == "--quietpad")
            quietpad = fs::absolute(argv[i + 1]);
    }

    std::string tmpl = (fs::temp_directory_path() / "qtpd-log-bench-XXXXXX").string();
    if (!kept.empty())
        fs::create_directories(kept);
    fs::path const home = kept.empty() ? fs::path(::mkdtemp(tmpl.data())) : kept;
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    fs::path const root = home / "data";
    if (!qp::storage::write_config(qp::Json{{"dataRoot", root.string()}}))
        return 1;
    bool const reused = !kept.empty() && fs::exists(root / "bench");
    if (!reused) {
        std::fprintf(stderr, "generating %d entries in %s\n", entries, root.c_str());
        qp::bench::generate_log("bench", entries);
    }
    // Folders changed in the last two seconds are read again by every search (their times are too
    // coarse to trust yet); a log is searched long after its last write, so the clock moves past
    // that first.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    fs::path const project = root / "bench";
    fs::path const index = qp::log::index_file_for(root).value();

    if (lost) {
        std::printf("%d entries, %.1f MB of entry files\n", entries,
                    static_cast<double>(tree_size(project)) / 1e6);
        int const status = lost_index_bench(root, index, home, quietpad, runs, ran_s);
        if (kept.empty())
            fs::remove_all(home);
        return status;
    }

    std::unique_ptr<qp::watcher::IndexWatch> watch;
    if (watched) {
        watch = qp::watcher::IndexWatch::start(root, qp::log::watch_socket_for(index));
        if (!watch || !watch->wait_listening()) {
            std::fprintf(stderr, "the index watch did not start\n");
            return 1;
        }
    }

    auto const build_start = Clock::now();
    if (auto first = qp::log::index_search("bench", qp::bench::kMissWord); !first) {
        std::fprintf(stderr, "first search: %s\n", first.error().c_str());
        return 1;
    }
    double const build_ms =
        std::chrono::duration<double, std::milli>(Clock::now() - build_start).count();
    // The size on disk once the write-ahead log is folded into the file, as it is between uses.
    if (auto db = qp::log::Database::open(index, 1000);
        !db || !db->exec("PRAGMA wal_checkpoint(TRUNCATE)"))
        std::fprintf(stderr, "cannot checkpoint the index\n");

    std::printf("%d entries, %.1f MB of entry files; index %.1f MB, built in %.0f ms\n", entries,
                static_cast<double>(tree_size(project)) / 1e6,
                static_cast<double>(size_with_wal(index)) / 1e6, build_ms);
    std::printf("(ms: median (min-max) of %d runs, warm page cache; ratio = quietpad / rg)%s\n\n",
                runs, watched ? "\n(the desktop's watch of the data root running beside)" : "");
    std::printf("| %-28s | %-24s | %-24s | %-24s | %6s | %5s |\n", "case", "quietpad (index)",
                "scan of the files", "rg -i -F", "ratio", "hits");
    std::printf("|---|---|---|---|---|---|\n");

    struct Query {
        const char* name;
        std::string text;
    };
    const Query kQueries[] = {{"hit (a few, all days)", qp::bench::kRareWord},
                              {"no match", qp::bench::kMissWord},
                              {"100-hit cap", qp::bench::kCommonPhrase},
                              {"two letters", "zq"},
                              {"one letter", "e"}};
    std::string const self = fs::read_symlink("/proc/self/exe").string();
    for (auto const& q : kQueries) {
        std::size_t hits = 0;
        (void)qp::log::scan_search("bench", q.text);
        run_quietly({"rg", "-i", "-F", q.text, project.string()});
        Timing const ours = time_runs(runs, [&] {
            auto result = qp::log::search("bench", q.text);
            hits = result ? result->size() : 0;
        });
        Timing const scan = time_runs(runs, [&] { (void)qp::log::scan_search("bench", q.text); });
        Timing const rg = time_runs(runs, [&] {
            run_quietly({"rg", "-i", "-F", q.text, project.string()});
        });
        std::printf("| %-28s | %-24s | %-24s | %-24s | %5.2fx | %5zu |\n", q.name,
                    shown(ours).c_str(), shown(scan).c_str(), shown(rg).c_str(),
                    ours.median / rg.median, hits);
        if (q.name == kQueries[1].name && fs::exists(quietpad)) {
            // What a coding agent waits for: a whole MCP server process that starts, answers
            // initialize and one search_log, and ends with its input.
            fs::path const session = home / "session.jsonl";
            write_mcp_session(session, q.text);
            Timing const mcp = time_runs(runs, [&] {
                run_quietly({quietpad.string(), "--qtpd-mcp"}, session.c_str());
            });
            std::printf("| %-28s | %-24s | %-24s | %-24s | %5.2fx | %5zu |\n",
                        "no match, whole MCP process", shown(mcp).c_str(), "", shown(rg).c_str(),
                        mcp.median / rg.median, hits);
        }
        if (q.name == kQueries[1].name) {
            // A whole process: start, open the index, check the folders, search, exit.
            Timing const cold = time_runs(runs, [&] { run_quietly({self, "--search", q.text}); });
            std::printf("| %-28s | %-24s | %-24s | %-24s | %5.2fx | %5zu |\n",
                        "no match, fresh process", shown(cold).c_str(), "", shown(rg).c_str(),
                        cold.median / rg.median, hits);
        }
    }

    // What the review view and the home view read first: the list of days, and the newest day's
    // sessions with their entry counts.
    Timing const days = time_runs(runs, [&] {
        auto dates = qp::storage::list_dates(qp::storage::data_root().value(), "bench");
        if (dates && !dates->empty())
            (void)qp::storage::list_sessions(qp::storage::data_root().value(), "bench",
                                             dates->front());
    });
    Timing const ls = time_runs(runs, [&] { run_quietly({"ls", project.string()}); });
    std::printf("| %-28s | %-24s | %-24s | %-24s | %5.2fx | %5s |\n", "day list + newest day",
                shown(days).c_str(), "", (shown(ls) + " (ls)").c_str(), days.median / ls.median,
                "");
    if (kept.empty())
        fs::remove_all(home);
    return 0;
}
