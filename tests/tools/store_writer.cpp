// A separate process that changes the store, so tests can race many writers or kill one in the
// middle of a write.
//
//   store_writer [--file-size-limit BYTES] MODE ARGS...
//
// One change, then exit:
//   entry PROJECT DATE SESSION TAG [SUMMARY]
//   config KEY VALUE
//   task PROJECT TITLE DESCRIPTION
// Changes until killed, numbering them from FIRST; each value is `numbered_value(n, BYTES)`
// (tests/tools/store_values.h). "ready" is printed before the first change and one line after
// each finished one, so the killer knows which changes were complete:
//   config-loop KEY FIRST BYTES                  sets KEY                   "<n>"
//   tasks-loop PROJECT FIRST BYTES               creates card "card <n>"    "created <n> <id>"
//                                                then moves it to "doing"   "moved <n>"
//   entry-loop PROJECT DATE SESSION FIRST BYTES  writes an entry titled     "<n> <id>"
//                                                "e<n>", every third with a screenshot
//
// --file-size-limit caps the size of every file the process writes (RLIMIT_FSIZE, with SIGXFSZ
// ignored so that the write fails with EFBIG instead of ending the process).
#include "storage/config.h"
#include "storage/data_root.h"
#include "storage/sessions.h"
#include "storage/settings.h"
#include "tasks/task_store.h"
#include "tools/store_values.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace quietpad;

// Unbuffered, so that a line is out before the next change starts and none is lost at the kill.
void say(const std::string& line) {
    std::string const text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t const n = ::write(1, text.data() + done, text.size() - done);
        if (n <= 0)
            std::exit(3);
        done += static_cast<std::size_t>(n);
    }
}

template <class T> T must(Result<T> result) {
    if (!result) {
        std::fprintf(stderr, "%s\n", result.error().c_str());
        std::exit(1);
    }
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

std::uint64_t number(const char* text) {
    return std::strtoull(text, nullptr, 10);
}

[[noreturn]] void config_loop(const std::string& key, std::uint64_t n, std::size_t bytes) {
    say("ready");
    for (;; ++n) {
        must(storage::write_config_string(key, testing::numbered_value(n, bytes)));
        say(std::to_string(n));
    }
}

[[noreturn]] void tasks_loop(const std::string& project, std::uint64_t n, std::size_t bytes) {
    say("ready");
    for (;; ++n) {
        auto const card =
            must(tasks::create_task(project, {.title = "card " + std::to_string(n),
                                              .description = testing::numbered_value(n, bytes),
                                              .tag = "task",
                                              .column = "todo",
                                              .source = tasks::Source::Cli}));
        say("created " + std::to_string(n) + " " + card.id);
        must(tasks::move_task(project, card.id, "doing", tasks::Source::Cli));
        say("moved " + std::to_string(n));
    }
}

[[noreturn]] void entry_loop(const std::string& project, const std::string& date,
                             const std::string& session, std::uint64_t n, std::size_t bytes) {
    say("ready");
    for (;; ++n) {
        std::optional<storage::Screenshot> shot;
        if (n % 3 == 0)
            shot = storage::Screenshot{testing::numbered_value(n, bytes / 4), "png"};
        auto const entry = must(storage::write_entry(
            storage::data_root().value(), storage::settings::machine_id().value(),
            {project,
             date,
             session,
             {n % 2 ? "note" : "fix", "e" + std::to_string(n), testing::numbered_value(n, bytes)},
             shot}));
        say(std::to_string(n) + " " + entry.id);
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == "--file-size-limit") {
        rlim_t const limit = std::strtoull(args[1].c_str(), nullptr, 10);
        rlimit const cap{limit, limit};
        std::signal(SIGXFSZ, SIG_IGN);
        if (::setrlimit(RLIMIT_FSIZE, &cap) != 0) {
            std::perror("setrlimit");
            return 2;
        }
        args.erase(args.begin(), args.begin() + 2);
    }
    std::string const what = args.empty() ? "" : args[0];
    if (what == "entry" && (args.size() == 5 || args.size() == 6)) {
        must(storage::write_entry(storage::data_root().value(),
                                  storage::settings::machine_id().value(),
                                  {args[1],
                                   args[2],
                                   args[3],
                                   {args[4], "title", args.size() == 6 ? args[5] : "summary"},
                                   std::nullopt}));
        return 0;
    }
    if (what == "config" && args.size() == 3) {
        must(storage::write_config_string(args[1], args[2]));
        return 0;
    }
    if (what == "task" && args.size() == 4) {
        must(tasks::create_task(args[1], {.title = args[2],
                                          .description = args[3],
                                          .tag = "task",
                                          .column = "todo",
                                          .source = tasks::Source::Cli}));
        return 0;
    }
    if (what == "config-loop" && args.size() == 4)
        config_loop(args[1], number(args[2].c_str()), number(args[3].c_str()));
    if (what == "tasks-loop" && args.size() == 4)
        tasks_loop(args[1], number(args[2].c_str()), number(args[3].c_str()));
    if (what == "entry-loop" && args.size() == 6)
        entry_loop(args[1], args[2], args[3], number(args[4].c_str()), number(args[5].c_str()));
    std::fprintf(
        stderr,
        "usage: store_writer [--file-size-limit BYTES] entry PROJECT DATE SESSION TAG [SUMMARY] | "
        "config KEY VALUE | task PROJECT TITLE DESCRIPTION | config-loop KEY FIRST BYTES "
        "| tasks-loop PROJECT FIRST BYTES | entry-loop PROJECT DATE SESSION FIRST "
        "BYTES\n");
    return 2;
}
