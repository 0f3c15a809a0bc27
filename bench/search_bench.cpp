// Times the plain scan of the files (the search without its index) over a generated log of 10,000
// entries (about 1 KB each, 200 days) and ripgrep (`rg -i -F`) over the same tree, in one run, and
// prints for each the median and the spread (fastest to slowest run) and the ratio of the medians.
//
//   search_bench [--entries N] [--days D] [--runs R]
//   search_bench --generate-into HOME    (only writes the data set, for bench/mcp_bench.sh)
#include "log/scan.h"
#include "storage/config.h"
#include "storage/sessions.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kWords[] = {
    "cache",  "request", "handler", "retry",    "timeout", "schema", "migration", "render",
    "layout", "token",   "session", "database", "index",   "queue",  "worker",    "socket",
    "parser", "config",  "build",   "deploy",   "memory",  "thread", "lock",      "bundle"};

std::string paragraph(std::mt19937& rng, std::size_t bytes) {
    std::string out;
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kWords) - 1);
    while (out.size() < bytes) {
        out += kWords[pick(rng)];
        out += out.size() % 90 < 8 ? "\n" : " ";
    }
    return out;
}

void generate(int entries, int days) {
    std::mt19937 rng(42);
    int const per_day = entries / days;
    for (int d = 0; d < days; ++d) {
        // Dates counted back from 2026-12-31 so that there are `days` distinct valid ones.
        std::chrono::sys_days const day =
            std::chrono::sys_days{std::chrono::year{2026} / 12 / 31} - std::chrono::days{d};
        std::chrono::year_month_day const ymd{day};
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                      static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
        for (int e = 0; e < per_day; ++e) {
            // Every tenth entry mentions the word the "hits" query looks for.
            std::string summary = paragraph(rng, 900);
            if (e % 10 == 0)
                summary += "\nThe Flaky test is fixed.";
            auto written = quietpad::storage::write_entry(
                {"bench",
                 date,
                 "session-01",
                 {"bugfix", "Fix the " + paragraph(rng, 30), summary},
                 std::nullopt});
            if (!written) {
                std::fprintf(stderr, "generate: %s\n", written.error().c_str());
                std::exit(1);
            }
        }
    }
}

/// The median and the spread of the runs' times, in milliseconds.
struct Timing {
    double median = 0, min = 0, max = 0;
};

template <class F> Timing time_runs(int runs, F&& f) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        auto const start = Clock::now();
        f();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    std::size_t const n = times.size();
    // With an even count the median is the mean of the middle two.
    double const median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    return {median, times.front(), times.back()};
}

std::string shown(const Timing& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f (%.2f-%.2f)", t.median, t.min, t.max);
    return text;
}

void run_rg(const std::string& query, const fs::path& root) {
    std::vector<std::string> args = {"rg", "-i", "-F", query, root.string()};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    if (posix_spawnp(&pid, "rg", &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start rg\n");
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    int status;
    waitpid(pid, &status, 0);
}

} // namespace

int main(int argc, char** argv) {
    int entries = 10000, days = 200, runs = 15;
    std::string generate_into;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string const flag = argv[i];
        int const value = std::atoi(argv[i + 1]);
        if (flag == "--generate-into")
            generate_into = argv[i + 1];
        else if (flag == "--entries")
            entries = value;
        else if (flag == "--days")
            days = value;
        else if (flag == "--runs")
            runs = std::max(1, value);
    }

    std::string tmpl = (fs::temp_directory_path() / "qtpd-search-bench-XXXXXX").string();
    fs::path const home =
        generate_into.empty() ? fs::path(::mkdtemp(tmpl.data())) : fs::path(generate_into);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    fs::path const root = home / "data";
    if (!quietpad::storage::write_config(quietpad::Json{{"dataRoot", root.string()}}))
        return 1;
    std::fprintf(stderr, "generating %d entries over %d days in %s\n", entries, days, root.c_str());
    generate(entries, days);
    if (!generate_into.empty())
        return 0;

    struct Query {
        const char* name;
        const char* text;
    };
    const Query kQueries[] = {{"no match", "zebracorn"}, {"100-hit cap", "FLAKY TEST"}};
    std::printf("%-12s %-24s %-24s %8s  (ms: median (min-max) of %d runs, warm cache)\n", "query",
                "quietpad", "rg -i -F", "ratio", runs);
    for (auto const& q : kQueries) {
        std::size_t hits = 0;
        // One untimed search first, so that both sides start with the files in the page cache.
        (void)quietpad::log::scan_search("bench", q.text);
        Timing const ours = time_runs(runs, [&] {
            auto result = quietpad::log::scan_search("bench", q.text);
            hits = result ? result->size() : 0;
        });
        Timing const rg = time_runs(runs, [&] { run_rg(q.text, root / "bench"); });
        std::printf("%-12s %-24s %-24s %7.2fx  (%zu hits)\n", q.name, shown(ours).c_str(),
                    shown(rg).c_str(), ours.median / rg.median, hits);
    }
    fs::remove_all(home);
    return 0;
}
