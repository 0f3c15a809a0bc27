// Times the plain scan of the files (the search without its index) over a generated log of 10,000
// entries (about 1 KB each, 200 days) and ripgrep (`rg -i -F`) over the same tree, in one run, and
// prints for each the median and the spread (fastest to slowest run) and the ratio of the medians.
//
//   search_bench [--entries N] [--days D] [--runs R]
//   search_bench --generate-into HOME    (only writes the data set, for bench/mcp_bench.sh)
#include "bench_util.h"
#include "log/scan.h"
#include "storage/config.h"
#include "storage/data_root.h"
#include "storage/sessions.h"
#include "storage/settings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace bench = quietpad::bench;

void generate(int entries, int days) {
    std::mt19937 rng(42);
    int const per_day = entries / days;
    for (int d = 0; d < days; ++d) {
        std::string const date = bench::date_back(d);
        for (int e = 0; e < per_day; ++e) {
            // Every tenth entry mentions the word the "hits" query looks for.
            std::string summary = bench::random_words(rng, 900);
            if (e % 10 == 0)
                summary += "\nThe Flaky test is fixed.";
            auto written = quietpad::storage::write_entry(
                quietpad::storage::data_root().value(),
                quietpad::storage::settings::machine_id().value(),
                {"bench",
                 date,
                 "session-01",
                 {"bugfix", "Fix the " + bench::random_words(rng, 30), summary},
                 std::nullopt});
            if (!written) {
                std::fprintf(stderr, "generate: %s\n", written.error().c_str());
                std::exit(1);
            }
        }
    }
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
        bench::Timing const ours = bench::time_runs(runs, [&] {
            auto result = quietpad::log::scan_search("bench", q.text);
            hits = result ? result->size() : 0;
        });
        bench::Timing const rg = bench::time_runs(runs, [&] {
            bench::run_quietly({"rg", "-i", "-F", q.text, (root / "bench").string()});
        });
        std::printf("%-12s %-24s %-24s %7.2fx  (%zu hits)\n", q.name, bench::shown(ours).c_str(),
                    bench::shown(rg).c_str(), ours.median / rg.median, hits);
    }
    fs::remove_all(home);
    return 0;
}
