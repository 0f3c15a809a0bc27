/*
 * Turns timings into text, runs child processes and makes up data for the benchmarks. run_quietly
 * returns only after waiting for its child, so timing it covers start, work and exit together.
 * random_words draws from the caller's generator and date_back counts from a fixed day, so neither
 * depends on the clock.
 */
#include "bench_util.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace quietpad::bench {

std::string shown(const Timing& timing) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f (%.2f-%.2f)", timing.median, timing.min, timing.max);
    return text;
}

void run_quietly(std::vector<std::string> args, const char* input) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (input)
        posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
    pid_t pid;
    // Returns an error number instead of setting errno, hence the test against zero.
    int const started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    int status;
    waitpid(pid, &status, 0);
}

std::string random_words(std::mt19937& rng, std::size_t bytes, std::span<const char* const> words,
                         LineBreaks breaks) {
    std::string out;
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    while (out.size() < bytes) {
        out += words[pick(rng)];
        // The size is taken after the word and before its separator: a word ending at 93 gets a
        // line break, while ends at 88 and then 98 miss the window and the line runs on.
        out += breaks == LineBreaks::Some && out.size() % 90 < 8 ? "\n" : " ";
    }
    return out;
}

std::string date_back(int days) {
    // Counting in whole days crosses month ends correctly: 31 days back gives 2026-11-30.
    std::chrono::sys_days const day =
        std::chrono::sys_days{std::chrono::year{2026} / 12 / 31} - std::chrono::days{days};
    std::chrono::year_month_day const ymd{day};
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return date;
}

} // namespace quietpad::bench
