// Times "poll_agent_prompts" over a Claude Code log of about 50 MB: the first poll, which parses
// the whole log and logs its prompts, and the steady case the window repeats every 20 seconds,
// where nothing is new past the stored position. For scale it also times one whole read of the
// log file, which is what a poll that re-read the log each time would pay at least.
//
//   agent_poll_bench [--megabytes M] [--runs R]
#include "bench_util.h"
#include "capture/agent_capture.h"
#include "platform/files.h"
#include "platform/json.h"
#include "storage/config.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using quietpad::Json;
namespace bench = quietpad::bench;

constexpr const char* kCodeWords[] = {"const", "return", "cache", "request", "handler",
                                      "retry", "layout", "token", "session", "index"};

// random_words stops at the first word that reaches the size, so asking for 120 characters gives
// 120 to 127: the longest word here has seven letters and a space follows it.
std::string filler(std::mt19937& rng, std::size_t bytes) {
    return bench::random_words(rng, bytes, kCodeWords, bench::LineBreaks::None);
}

// The shapes of a real session: a typed prompt now and then, long assistant turns and tool
// results in between.
std::size_t write_log(const fs::path& file, std::size_t bytes) {
    // The fixed seed lets runs of one build with the same size time the same text.
    std::mt19937 rng(7);
    std::ofstream out(file, std::ios::binary);
    std::size_t written = 0, prompts = 0;
    for (std::size_t i = 0; written < bytes; ++i) {
        Json line;
        // Tested before the even case, since multiples of 20 are even too. Each round of 20 lines
        // holds one prompt, nine tool results and ten assistant turns, about 79 KB of filler, so
        // 50 MB comes to some 650 prompts.
        if (i % 20 == 0) {
            line = {{"type", "user"},
                    {"isSidechain", false},
                    {"message",
                     {{"role", "user"},
                      {"content", "Prompt " + std::to_string(i) + ": " + filler(rng, 120)}}}};
            ++prompts;
        } else if (i % 2 == 0) {
            // Tool results carry the type "user" as well and differ from a prompt in holding an
            // array instead of a string. They are not counted, so a poll that logged them would
            // fail the check in main.
            line = {{"type", "user"},
                    {"isSidechain", false},
                    {"message",
                     {{"role", "user"},
                      {"content",
                       Json::array({{{"type", "tool_result"}, {"content", filler(rng, 6000)}}})}}}};
        } else {
            line = {
                {"type", "assistant"},
                {"message",
                 {{"role", "assistant"},
                  {"content", Json::array({{{"type", "text"}, {"text", filler(rng, 2500)}}})}}}};
        }
        std::string const text = line.dump() + "\n";
        out << text;
        written += text.size();
    }
    return prompts;
}

} // namespace

int main(int argc, char** argv) {
    std::size_t megabytes = 50;
    int runs = 50;
    // Flags are read in pairs: an unknown one is passed over with its value, and a last flag
    // without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string const flag = argv[i];
        if (flag == "--megabytes")
            megabytes = std::strtoul(argv[i + 1], nullptr, 10);
        else if (flag == "--runs")
            runs = std::atoi(argv[i + 1]);
    }

    std::string pattern = (fs::temp_directory_path() / "qtpd-agent-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return 1;
    // The variables are set before the first settings or capture call, so that paths taken from
    // them lead into the scratch folder.
    fs::path const home = pattern;
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    ::setenv("XDG_DESKTOP_DIR", (home / "Desktop").c_str(), 1);

    fs::path const project = home / "code" / "webapp";
    fs::create_directories(project);
    std::string folder_name = project.string();
    // Whatever is not a letter or digit turns into a dash: /tmp/x/code/webapp becomes
    // -tmp-x-code-webapp. The cast is needed because isalnum is undefined for negative char
    // values.
    for (char& c : folder_name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '-';
    }
    fs::path const logs = home / ".claude/projects" / folder_name;
    fs::create_directories(logs);
    fs::path const log = logs / "0f3c.jsonl";
    std::size_t const prompts = write_log(log, megabytes * 1024 * 1024);

    auto const configured = quietpad::storage::update_config([&](Json& config) {
        config["agentCaptureSource"] = "claude-code";
        config["dataRoot"] = (home / "data").string();
    });
    if (!configured) {
        std::fprintf(stderr, "settings: %s\n", configured.error().c_str());
        return 1;
    }
    quietpad::state::AppState state;
    state.watched_folders.with([&](auto& folders) { folders.push_back(project); });

    // Timed once only, because after the prompts are logged a further poll is expected to find
    // none.
    auto const first_start = Clock::now();
    auto const first = quietpad::capture::poll_agent_prompts(state, "webapp");
    double const first_ms =
        std::chrono::duration<double, std::milli>(Clock::now() - first_start).count();
    // A count other than the one write_log returned means the time covers the wrong work, so no
    // figures are printed.
    if (!first || *first != prompts) {
        std::fprintf(stderr, "first poll: %s\n",
                     first ? ("logged " + std::to_string(*first)).c_str() : first.error().c_str());
        return 1;
    }

    // A failed poll clears this just as one that logs something does, and it stays cleared. The
    // poll runs before the test, so later runs still do their work, and the verdict waits until
    // the timing is over.
    bool quiet = true;
    auto const poll_again = [&] {
        auto const again = quietpad::capture::poll_agent_prompts(state, "webapp");
        quiet = quiet && again && *again == 0;
    };
    auto const read_whole = [&] {
        if (!quietpad::platform::read_file(log))
            std::exit(1);
    };
    double const steady_ms = bench::time_runs(runs, poll_again).median;
    // A tenth of the runs, but at least three: 50 runs give 5 reads, 20 give 3.
    double const read_ms = bench::time_runs(std::max(3, runs / 10), read_whole).median;
    if (!quiet) {
        std::fprintf(stderr, "a poll with nothing new logged something\n");
        return 1;
    }

    std::printf("Claude Code log: %.1f MB, %zu prompts\n",
                static_cast<double>(fs::file_size(log)) / (1024.0 * 1024.0), prompts);
    std::printf("first poll (parse all, log every prompt): %9.1f ms\n", first_ms);
    std::printf("poll with nothing new (median of %d):     %9.3f ms\n", runs, steady_ms);
    std::printf("one whole read of the log (median):       %9.1f ms\n", read_ms);

    std::error_code ec;
    fs::remove_all(home, ec);
    return 0;
}
