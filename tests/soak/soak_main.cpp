// The desktop core without a window, under hours of scripted use compressed in time: it watches a
// real git repository in a temporary HOME and, tick after tick, churns files in it, appends to a
// Claude Code log and runs a round of the core's agent poll, makes manual captures (mock drafts: no
// model is configured), reads and searches the log, deletes old entries, changes the task board,
// commits, and now and then stops and restarts watching. Each tick stands for 20 seconds of a busy
// developer's day (the page's poll interval).
//
// After a warm-up it samples the resident set, the open file descriptors and the threads, and
// again at the end; it fails when memory grew beyond a bound, when descriptors or threads grew
// beyond a few, or when any command failed or a poll missed a prompt.
//
//   qtpd_soak [--seconds S | --minutes M] [--tick-ms T] [--rss-bound-mib B] [--seed N]
#include "desktop/core.h"
#include "desktop/main_queue.h"
#include "soak/churn.h"
#include "soak/claude_log.h"
#include "soak/resources.h"
#include "storage/config.h"
#include "support/process.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace quietpad;
using Clock = std::chrono::steady_clock;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator keeps freed memory in quarantine and its shadow grows with the heap,
// so the resident set says little there; descriptors and threads are still checked.
constexpr bool kCheckMemory = false;
#else
// A constant instead of a macro test at each use, so the memory check is compiled in both builds.
constexpr bool kCheckMemory = true;
#endif

// The defaults give about 250 ticks, which at 20 seconds each stand for some 1.4 hours of use.
struct Options {
    double seconds = 25;
    int tick_ms = 100;
    double rss_bound_mib = 16;
    unsigned seed = 1;
};

// Arguments come in pairs, so a flag without a value is refused, and so is an unknown flag.
// --seconds and --minutes set the same field, and the later one wins.
bool parse_options(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string const flag = argv[i];
        if (i + 1 >= argc)
            return false;
        char const* value = argv[++i];
        if (flag == "--seconds")
            o.seconds = std::atof(value);
        else if (flag == "--minutes")
            o.seconds = 60 * std::atof(value);
        else if (flag == "--tick-ms")
            o.tick_ms = std::atoi(value);
        else if (flag == "--rss-bound-mib")
            o.rss_bound_mib = std::atof(value);
        else if (flag == "--seed")
            o.seed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        else
            return false;
    }
    // atof and atoi give 0 for text that is no number, so this also refuses "--seconds abc".
    return o.seconds > 0 && o.tick_ms > 0;
}

// Calls commands as the page does and counts what failed.
class Page {
public:
    explicit Page(commands::Dispatcher& dispatcher) : m_dispatcher(dispatcher) {}

    // Failures are counted and printed here, so a caller may ignore the result and the run still
    // ends as failed. An empty optional means that the command failed, not that it had nothing to
    // answer.
    std::optional<OrderedJson> call(std::string_view name, OrderedJson args = {}) {
        ++m_calls;
        auto result = m_dispatcher.call(name, std::move(args));
        if (!result) {
            ++m_errors;
            // A string_view need not end in a null character, so its length is passed along.
            std::fprintf(stderr, "soak: %.*s failed: %s\n", static_cast<int>(name.size()),
                         name.data(), result.error().c_str());
            return std::nullopt;
        }
        return std::move(*result);
    }

    std::size_t calls() const { return m_calls; }
    std::size_t errors() const { return m_errors; }

private:
    commands::Dispatcher& m_dispatcher;
    std::size_t m_calls = 0;
    std::size_t m_errors = 0;
};

bool git(const fs::path& repo, std::vector<std::string> args) {
    // The prefix takes the first three places, so args[3] below is the git subcommand. args must
    // therefore hold at least one element.
    args.insert(args.begin(), {"git", "-C", repo.string()});
    testing::ProcessOptions options;
    // The temporary home has no git configuration to name an author, and git refuses to commit
    // without one.
    options.env = {{"GIT_AUTHOR_NAME", "Soak"},
                   {"GIT_AUTHOR_EMAIL", "soak@127.0.0.1"},
                   {"GIT_COMMITTER_NAME", "Soak"},
                   {"GIT_COMMITTER_EMAIL", "soak@127.0.0.1"}};
    auto const result = testing::run_process(args, options);
    if (result.exit_code != 0)
        std::fprintf(stderr, "soak: git %s failed: %s\n", args[3].c_str(), result.err.c_str());
    return result.exit_code == 0;
}

fs::path make_home() {
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern holds
    // the real path afterwards.
    std::string pattern = (fs::temp_directory_path() / "qtpd-soak-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    // The environment has to change before the core is built, so that settings and data land in
    // the temporary home and the user's own stay untouched. With XDG_CACHE_HOME unset, the cache
    // falls back to .cache under HOME.
    fs::path const home = pattern;
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    ::setenv("XDG_DESKTOP_DIR", (home / "Desktop").c_str(), 1);
    ::unsetenv("XDG_CACHE_HOME");
    ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    return home;
}

// Counts what the session and the board hold and what the activity did.
struct Tally {
    // prompts counts what was typed and polled what the core logged. entries is no sum: it is the
    // size of the session at the last successful read, before any deletions.
    std::size_t ticks = 0, prompts = 0, polled = 0, poll_misses = 0, captures = 0, searches = 0,
                reads = 0, deleted = 0, task_changes = 0, commits = 0, restarts = 0, entries = 0;
};

class Soak {
public:
    // The three generators get seeds one apart, so they do not run through the same sequence, and
    // one seed sets up the whole run.
    Soak(const fs::path& home, const Options& options)
        : m_options(options), m_repo(home / "code" / "api"),
          m_core(
              [this](const std::string&, const OrderedJson& payload) {
                  if (payload.value("kind", "") == "file-change")
                      ++m_file_events;
              },
              m_main.poster(), manual_agent_poll()),
          m_page(m_core.dispatcher()), m_churn(m_repo, options.seed),
          m_log(soak::claude_folder(home, m_repo), options.seed + 1), m_rng(options.seed + 2) {}

    // The order matters. The data root is configured before the first command runs, the repository
    // gets its first commit before it is watched, and folder and agent source are set before the
    // core starts. The first step that fails ends the set-up.
    bool set_up(const fs::path& home) {
        fs::create_directories(m_repo);
        if (!storage::write_config(Json{{"dataRoot", (home / "data").string()}}))
            return false;
        // The repository has no files yet, so the first commit has to be allowed to be empty.
        if (!git(m_repo, {"init", "-q"}) ||
            !git(m_repo, {"commit", "-q", "--allow-empty", "-m", "start"}))
            return false;
        if (!m_page.call("add_watched_folder", {{"path", m_repo.string()}}) ||
            !m_page.call("set_agent_capture_source", {{"source", "claude-code"}}))
            return false;
        // The core as the desktop starts it, with the folder in the settings: watching, the
        // announcer, the index's watch and build.
        if (auto started = m_core.start(); !started) {
            std::fprintf(stderr, "soak: the core did not start: %s\n", started.error().c_str());
            return false;
        }
        return m_page.call("start_watching").has_value();
    }

    // i counts from 0, and the remainders tested below spread the costly jobs over different
    // ticks. The log is appended to before the poll, so each round should find exactly this tick's
    // prompts.
    void tick() {
        std::size_t const i = m_tally.ticks++;
        // Runs what the core has posted to the main queue since the last tick.
        m_main.run_pending();
        m_churn.step(4);
        // Now and then a new agent session; a typed prompt every third tick, sometimes a run.
        if (i % 400 == 399)
            m_log.new_session();
        // Tick 0 types 6 prompts, tick 1 none, tick 3 one, tick 25 five and tick 75 six. On tick
        // 399 the new session's file is already in place, so its prompt goes there; the removed
        // file was last polled a tick earlier.
        std::size_t const prompts = (i % 3 == 0 ? 1 : 0) + (i % 25 == 0 ? 5 : 0);
        m_tally.prompts += m_log.append(prompts);
        poll(prompts);
        m_page.call("get_watch_state");
        m_page.call("get_last_event");
        if (i % 3 == 0)
            browse();
        if (i % 5 == 0)
            search();
        if (i % 10 == 0 && m_page.call("manual_capture",
                                       {{"project", "api"}, {"note", "tick " + std::to_string(i)}}))
            ++m_tally.captures;
        // Passes 0, 1, 2 and so on. Passing i itself would make step % 4 always 0, and
        // change_board would never move or edit a card.
        if (i % 4 == 0)
            change_board(i / 4);
        // The commit runs only if staging worked, and the tally grows only if both did.
        if (i % 50 == 49 && git(m_repo, {"add", "-A"}) &&
            git(m_repo, {"commit", "-q", "-m", "tick " + std::to_string(i)}))
            ++m_tally.commits;
        // Falls midway between two commits: restarts at ticks 24 and 74, commits at 49 and 99.
        if (i % 50 == 24) {
            m_page.call("stop_watching");
            if (m_page.call("start_watching"))
                ++m_tally.restarts;
        }
    }

    // Watching ends first, then the core, and the queue is emptied last, so that work posted
    // during the shutdown still runs.
    void stop() {
        m_page.call("stop_watching");
        m_core.stop();
        m_main.run_pending();
    }

    const Tally& tally() const { return m_tally; }
    const Page& page() const { return m_page; }
    std::size_t file_events() const { return m_file_events; }
    std::size_t file_changes() const { return m_churn.changes(); }
    std::size_t log_bytes() const { return m_log.bytes(); }

private:
    // The core's own round, run here once a tick instead of on its timer, so that each round's
    // count can be checked against the prompts typed since the last.
    void poll(std::size_t expected) {
        std::uint64_t const logged = m_core.poll_agents();
        m_tally.polled += logged;
        // Too many is as wrong as too few: a tool result or meta line taken for a prompt shows up
        // here. A prompt found one round late counts as two misses, one short and one over.
        if (logged != expected) {
            ++m_tally.poll_misses;
            std::fprintf(stderr, "soak: a poll logged %zu prompts, %zu were typed\n",
                         static_cast<std::size_t>(logged), expected);
        }
    }

    // Static because it runs in the constructor's initializer list, before m_core exists.
    static desktop::CoreTiming manual_agent_poll() {
        desktop::CoreTiming timing;
        timing.agent_poll_on_timer = false;
        return timing;
    }

    // The review view: days, the day's sessions, a session's entries; old entries are deleted so
    // that the session stays the size of a long day's.
    void browse() {
        auto const dates = m_page.call("list_session_dates", {{"project", "api"}});
        if (!dates || dates->empty())
            return;
        // Only the first date and its first session are followed.
        std::string const date = (*dates)[0];
        auto const sessions = m_page.call("list_sessions", {{"project", "api"}, {"date", date}});
        if (!sessions || sessions->empty())
            return;
        std::string const session = (*sessions)[0]["sessionId"];
        auto const entries = m_page.call(
            "read_session", {{"project", "api"}, {"date", date}, {"sessionId", session}});
        // Counts the attempt, before the result is looked at.
        ++m_tally.reads;
        if (!entries)
            return;
        m_tally.entries = entries->size();
        if (entries->size() <= 300)
            return;
        // The size check above keeps k within range. A session of 301 entries goes down to 201,
        // and the ids come from the list already read, so deleting does not shift them.
        for (std::size_t k = 0; k < 100; ++k) {
            std::string const id = (*entries)[k]["id"];
            if (m_page.call(
                    "delete_entry",
                    {{"project", "api"}, {"date", date}, {"sessionId", session}, {"entryId", id}}))
                ++m_tally.deleted;
        }
    }

    void search() {
        // "cache" and "handler retry" can occur in the generated words and "Prompt 1" in typed
        // prompts, while "TICK" differs in case from the "tick N" notes of the captures. A search
        // without a hit still counts as long as the command succeeds.
        static constexpr const char* kQueries[] = {"cache",        "Prompt 1", "manual",
                                                   "nothing-here", "TICK",     "handler retry"};
        std::uniform_int_distribution<std::size_t> pick(0, std::size(kQueries) - 1);
        if (m_page.call("search_entries", {{"project", "api"}, {"query", kQueries[pick(m_rng)]}}))
            ++m_tally.searches;
    }

    // The board view: cards added, moved, edited and removed; the board stays small.
    void change_board(std::size_t step) {
        auto const cards = m_page.call("list_tasks", {{"project", "api"}});
        m_page.call("list_all_tasks");
        if (!cards)
            return;
        std::vector<std::string> ids;
        for (auto const& card : *cards)
            ids.push_back(card["id"]);
        // With no cards, size() - 1 would wrap round, so the range becomes 0 to 0. The draw is not
        // used then, because an empty board goes to case 0.
        std::uniform_int_distribution<std::size_t> pick(0, ids.empty() ? 0 : ids.size() - 1);
        static constexpr const char* kColumns[] = {"todo", "doing", "done"};
        bool changed = false;
        // Moving, editing and deleting need a card, so an empty board always gets a new one.
        switch (ids.empty() ? 0 : step % 4) {
        case 0:
            // A cap for a board that keeps growing; the last case normally holds it well below 40.
            changed =
                ids.size() >= 40
                    ? m_page.call("delete_task", {{"project", "api"}, {"id", ids[pick(m_rng)]}})
                          .has_value()
                    : m_page
                          .call("create_task", {{"project", "api"},
                                                {"title", "Card " + std::to_string(step)},
                                                {"description", "from the soak"},
                                                {"tag", "task"},
                                                {"column", "todo"}})
                          .has_value();
            break;
        case 1:
            // Steps 1, 5 and 9 land here and give columns 1, 2 and 0, so cards reach all three
            // columns in turn.
            changed = m_page
                          .call("move_task", {{"project", "api"},
                                              {"id", ids[pick(m_rng)]},
                                              {"column", kColumns[step % 3]}})
                          .has_value();
            break;
        case 2:
            changed = m_page
                          .call("update_task", {{"project", "api"},
                                                {"id", ids[pick(m_rng)]},
                                                {"title", "Edited " + std::to_string(step)},
                                                {"description", "edited"},
                                                {"tag", "bug"}})
                          .has_value();
            break;
        default:
            // Once the board has more than 20 cards, each round of four steps adds one and removes
            // one, so it swings between 20 and 21.
            if (ids.size() > 20)
                changed = m_page.call("delete_task", {{"project", "api"}, {"id", ids[pick(m_rng)]}})
                              .has_value();
            break;
        }
        m_tally.task_changes += changed;
    }

    Options m_options;
    fs::path m_repo;
    // Members are built in this order, and it has to stay: the core takes the queue's poster, and
    // the page takes the core's dispatcher.
    testing::MainQueue m_main;
    desktop::Core m_core;
    Page m_page;
    soak::FileChurn m_churn;
    soak::ClaudeLog m_log;
    std::mt19937 m_rng;
    Tally m_tally;
    // Atomic, so the event handler may count on another thread while the main loop reads.
    std::atomic<std::size_t> m_file_events{0};
};

double mib(std::size_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fprintf(stderr, "usage: qtpd_soak [--seconds S | --minutes M] [--tick-ms T] "
                             "[--rss-bound-mib B] [--seed N]\n");
        return 2;
    }
    // Resolves symbolic links in the temporary folder's path. The log folder's name is derived
    // from the repository's path, so its spelling matters.
    fs::path const home = fs::canonical(make_home());
    // Stays 1 when the set-up or a check fails; only a run without faults sets 0. Wrong arguments,
    // or no temporary folder, exit with 2.
    int status = 1;
    {
        // The enclosing block ends the life of soak, and with it the core, before its home is
        // deleted below.
        Soak soak(home, options);
        if (!soak.set_up(home)) {
            std::fprintf(stderr, "soak: set-up failed\n");
        } else {
            auto const tick = std::chrono::milliseconds(options.tick_ms);
            auto const start = Clock::now();
            auto const length = std::chrono::duration<double>(options.seconds);
            // The warm-up: a fifth of the run, at least 3 seconds.
            auto const warm_up = std::max(length / 5, std::chrono::duration<double>(3));
            // A run of 25 seconds reports every 5 seconds, one of an hour every 300.
            auto const report_every = std::max(length / 12, std::chrono::duration<double>(5));
            std::optional<soak::Resources> warm;
            std::size_t peak_rss = 0;
            auto next_report = start;
            // Ticks keep to a fixed schedule instead of pausing after each one. After a slow tick,
            // sleep_until returns at once until the loop has caught up.
            for (auto next = start; Clock::now() - start < length; next += tick) {
                std::this_thread::sleep_until(next);
                soak.tick();
                auto const elapsed = Clock::now() - start;
                // Taken once, on the first tick that ends after the warm-up; this is the base for
                // the comparison at the end.
                if (!warm && elapsed >= warm_up) {
                    warm = soak::sample_resources();
                    std::printf("soak: warm after %zu ticks: %s\n", soak.tally().ticks,
                                soak::describe(*warm).c_str());
                }
                if (Clock::now() >= next_report) {
                    auto const now = soak::sample_resources();
                    // The peak comes from the reports and the final sample, so a spike between two
                    // reports does not show.
                    peak_rss = std::max(peak_rss, now.rss_bytes);
                    std::printf("soak: %7.1f s  tick %6zu  %s  entries %4zu  events %6zu\n",
                                std::chrono::duration<double>(elapsed).count(), soak.tally().ticks,
                                soak::describe(now).c_str(), soak.tally().entries,
                                soak.file_events());
                    // Output to a pipe or file is buffered in blocks, so without this a long run
                    // would seem silent.
                    std::fflush(stdout);
                    // report_every counts in floating point, which does not convert to the clock's
                    // whole units by itself.
                    next_report += std::chrono::duration_cast<Clock::duration>(report_every);
                }
            }
            // Sampled before the core stops, so both samples show a working core. After stop,
            // released threads and descriptors could hide growth.
            auto const end = soak::sample_resources();
            peak_rss = std::max(peak_rss, end.rss_bytes);
            double const seconds = std::chrono::duration<double>(Clock::now() - start).count();
            soak.stop();
            // A run shorter than the warm-up, such as --seconds 2, has no first sample. The end is
            // then compared with itself, so growth is 0 and only the other checks can fail.
            if (!warm)
                warm = end;

            auto const& t = soak.tally();
            std::printf("soak: %zu ticks in %.1f s, %.1f hours of use at 20 s a tick\n", t.ticks,
                        seconds, static_cast<double>(t.ticks) * 20 / 3600);
            std::printf("soak: %zu commands; %zu file changes (%zu change events); %zu prompts "
                        "typed, %zu logged; %zu manual captures; %zu session reads, %zu searches, "
                        "%zu entries deleted; %zu board changes; %zu commits; %zu watch restarts; "
                        "agent log %.1f MiB\n",
                        soak.page().calls(), soak.file_changes(), soak.file_events(), t.prompts,
                        t.polled, t.captures, t.reads, t.searches, t.deleted, t.task_changes,
                        t.commits, t.restarts, mib(soak.log_bytes()));
            // Signed, so a shrinking process gives a negative number and passes. From 40 to 57 MiB
            // is 17, over the default bound of 16.
            double const growth = mib(end.rss_bytes) - mib(warm->rss_bytes);
            char bound[64] = "not checked under the sanitizer";
            if (kCheckMemory)
                std::snprintf(bound, sizeof bound, "bound %.0f MiB", options.rss_bound_mib);
            std::printf("soak: resident %.1f MiB after warm-up, %.1f MiB at the end (%+.1f MiB, "
                        "peak %.1f MiB, %s); fds %zu -> %zu; threads %zu -> %zu\n",
                        mib(warm->rss_bytes), mib(end.rss_bytes), growth, mib(peak_rss), bound,
                        warm->fds, end.fds, warm->threads, end.threads);

            // Faults are collected instead of ending at the first, so one run reports all it
            // found.
            std::vector<std::string> faults;
            if (soak.page().errors() > 0)
                faults.push_back(std::to_string(soak.page().errors()) + " commands failed");
            if (t.poll_misses > 0)
                faults.push_back(std::to_string(t.poll_misses) + " polls missed prompts");
            // Only a total of zero is a fault; the number of events is not held against the number
            // of changes.
            if (soak.file_events() == 0)
                faults.push_back("the watcher reported no change");
            if (kCheckMemory && growth > options.rss_bound_mib)
                faults.push_back("the resident set grew beyond the bound");
            // Allows for two more than at warm-up: from 20, 22 passes and 23 fails. Threads get
            // the same margin.
            if (end.fds > warm->fds + 2)
                faults.push_back("file descriptors leaked");
            if (end.threads > warm->threads + 2)
                faults.push_back("threads leaked");
            for (auto const& fault : faults)
                std::printf("soak: FAIL: %s\n", fault.c_str());
            if (faults.empty()) {
                std::printf("soak: PASS\n");
                status = 0;
            }
        }
    }
    // An error while cleaning up is ignored, so it cannot change the result of the run.
    std::error_code ec;
    fs::remove_all(home, ec);
    return status;
}
