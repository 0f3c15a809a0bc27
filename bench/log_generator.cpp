#include "log_generator.h"

#include "storage/sessions.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace quietpad::bench {

namespace {

constexpr const char* kWords[] = {
    "cache",  "request", "handler", "retry",    "timeout", "schema", "migration", "render",
    "layout", "token",   "session", "database", "index",   "queue",  "worker",    "socket",
    "parser", "config",  "build",   "deploy",   "memory",  "thread", "lock",      "bundle"};

constexpr const char* kTags[] = {"bugfix", "feature", "refactor", "note", "error"};

std::string paragraph(std::mt19937& rng, std::size_t bytes) {
    std::string out;
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kWords) - 1);
    while (out.size() < bytes) {
        out += kWords[pick(rng)];
        out += out.size() % 90 < 8 ? "\n" : " ";
    }
    return out;
}

std::string date_back(int days) {
    std::chrono::sys_days const day =
        std::chrono::sys_days{std::chrono::year{2026} / 12 / 31} - std::chrono::days{days};
    std::chrono::year_month_day const ymd{day};
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return date;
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
