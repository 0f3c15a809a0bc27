#pragma once

// What the benchmarks share: timing runs (median and spread), running a program to its end, and
// generated text of plain words.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace quietpad::bench {

/// The median and the spread (fastest to slowest) of a set of runs, in milliseconds.
struct Timing {
    double median = 0, min = 0, max = 0;
};

/// Runs `f` `runs` times (at least once) and times each run.
template <class F> Timing time_runs(int runs, F&& f) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    for (int i = 0; i < std::max(1, runs); ++i) {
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

/// "median (min-max)" with two decimals.
std::string shown(const Timing& timing);

/// Runs a program (looked up in PATH) to its end with its standard output thrown away and its
/// standard input read from `input` when given; exits the benchmark with a message when it
/// cannot be started.
void run_quietly(std::vector<std::string> args, const char* input = nullptr);

/// Words of a developer's log, the generated text's default vocabulary.
inline constexpr const char* kLogWords[] = {
    "cache",  "request", "handler", "retry",    "timeout", "schema", "migration", "render",
    "layout", "token",   "session", "database", "index",   "queue",  "worker",    "socket",
    "parser", "config",  "build",   "deploy",   "memory",  "thread", "lock",      "bundle"};

/// Whether generated text is broken into lines.
enum class LineBreaks {
    Some, ///< a line break now and then, as in prose wrapped at about 90 characters
    None, ///< one long line
};

/// At least `bytes` of words picked at random from `words`, separated by spaces (and line
/// breaks, as asked).
std::string random_words(std::mt19937& rng, std::size_t bytes,
                         std::span<const char* const> words = kLogWords,
                         LineBreaks breaks = LineBreaks::Some);

/// The date `days` days before 2026-12-31, as "YYYY-MM-DD": distinct valid days for a
/// generated log.
std::string date_back(int days);

} // namespace quietpad::bench
