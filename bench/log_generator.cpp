#include "log_generator.h"

#include "bench_util.h"
#include "storage/data_root.h"
#include "storage/sessions.h"
#include "storage/settings.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace quietpad::bench {

namespace {

constexpr const char* kTags[] = {"bugfix", "feature", "refactor", "note", "error"};

std::string paragraph(std::mt19937& rng, std::size_t bytes) {
    return random_words(rng, bytes);
}

} // namespace

void generate_log(const std::string& project, int entries, int per_day) {
    std::mt19937 rng(42);
    for (int n = 0; n < entries; ++n) {
        int const day = n / per_day;
        int const in_day = n % per_day;
        std::string const session = in_day < per_day / 2 ? "session-01" : "session-02";
        std::string summary = paragraph(rng, 900);
        if (n % 10 == 3)
            summary += "\nThe Flaky test is fixed.";
        if (n % 2000 == 1234)
            summary += "\nA zebracorn in the logs.";
        auto written = storage::write_entry(
            storage::data_root().value(), storage::settings::machine_id().value(),
            {project,
             date_back(day),
             session,
             {kTags[n % std::size(kTags)], "Fix the " + paragraph(rng, 30), summary},
             std::nullopt});
        if (!written) {
            std::fprintf(stderr, "generate: %s\n", written.error().c_str());
            std::exit(1);
        }
    }
}

} // namespace quietpad::bench
