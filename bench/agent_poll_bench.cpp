// Times "poll_agent_prompts" when nothing changed, the case the desktop repeats every 20 seconds
// per project, in a home where six coding agents were used for a year: a few thousand session
// files in all, half of them another project's (generated in a temporary HOME, in each agent's
// own layout). Against it: the same poll in an empty home (every agent switched on, none used).
// CPU time of the process (user + system), median and spread of the runs. Then, as before, a
// poll over one long Claude Code log of a few megabytes with nothing new past the position.
//
//   agent_poll_bench [--sessions N] [--runs R] [--megabytes M]
//
// N: sessions per agent (default 500: six agents, 3000 session logs).
#include "agents/log_files.h"
#include "bench_util.h"
#include "capture/agent_capture.h"
#include "platform/json.h"
#include "storage/config.h"
#include "storage/settings_value.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using quietpad::Json;
namespace bench = quietpad::bench;

// CPU time is summed over the threads of the process and leaves out time spent asleep or waiting,
// so a poll that blocks on the disk looks cheaper here than on a wall clock.
double cpu_ms() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // Seconds and nanoseconds both become milliseconds: 2 s and 500,000,000 ns give 2000 + 500 =
    // 2500.0.
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The CPU-time counterpart of `time_runs`. At least one run is made even for a zero or negative
// count, so the sorted list is never empty when its middle and ends are read.
template <class F> bench::Timing cpu_runs(int runs, F&& f) {
    std::vector<double> times;
    for (int i = 0; i < std::max(1, runs); ++i) {
        double const start = cpu_ms();
        f();
        times.push_back(cpu_ms() - start);
    }
    std::sort(times.begin(), times.end());
    std::size_t const n = times.size();
    // 101 runs give the single value at index 50; 4 runs give the mean of those at indexes 1 and
    // 2.
    double const median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    return {median, times.front(), times.back()};
}

// Replaces a file that already exists. The stream is a temporary, closed at the end of its
// statement, so the text is on file before a caller such as `put` sets the file's time.
void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Must come after the last write to the path, since a write sets the time to now again.
void age(const fs::path& path, int days) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24 * days));
}

// Pads to two digits for the month and day folders: 7 gives "07", 12 gives "12".
std::string two(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// A session of a dozen records of the agent's shape, three of them typed prompts.
std::string lines(const std::vector<Json>& records) {
    // One record per line, each ended by a newline. `dump()` without an indent escapes line breaks
    // inside strings, so a record can't spread over two lines.
    std::string text;
    for (auto const& record : records)
        text += record.dump() + "\n";
    return text;
}

// `i` makes both the uuid and the prompt text, so records within one log differ from each other.
Json claude(const std::string& cwd, int i) {
    return {{"type", "user"},
            {"promptSource", "typed"},
            {"cwd", cwd},
            {"uuid", std::to_string(i)},
            {"message", {{"role", "user"}, {"content", "prompt " + std::to_string(i)}}}};
}

void make_year(const fs::path& home, const fs::path& ours, const fs::path& theirs, int sessions) {
    // Even numbers go to our project and odd ones to the other, which is what gives each project
    // half of the sessions.
    auto const folder_of = [&](int i) { return i % 2 ? theirs : ours; };
    for (int i = 0; i < sessions; ++i) {
        fs::path const folder = folder_of(i);
        std::string const cwd = folder.native();
        // With 500 sessions, number 0 is 365 - 365/500 = 365 days old (integer division), number
        // 249 is 365 - 182 = 183, and number 499 is 0.
        int const days = 365 - (i + 1) * 365 / sessions; // oldest first, the last ones today
        // The month rises with `i`: of 500 sessions, number 0 falls in 01 and number 499 in 1 +
        // 5988/500 = 12. Days stay within 1 to 28, so the date exists in every month. This date
        // only names the Codex folder; the file's age comes from `days`.
        std::string const day = "2026/" + two(1 + (i * 12 / sessions)) + "/" + two(1 + (i % 28));
        std::vector<Json> claude_records;
        for (int k = 0; k < 12; ++k)
            claude_records.push_back(claude(cwd, k));
        auto put = [&](const fs::path& file, const std::string& text) {
            write(file, text);
            age(file, days);
        };
        put(home / ".claude/projects" / quietpad::agents::folder_slug(folder) /
                ("s" + std::to_string(i) + ".jsonl"),
            lines(claude_records));
        // Only this opening record names the working folder; the eleven prompts after it don't.
        std::vector<Json> codex = {
            {{"type", "session_meta"}, {"payload", {{"id", std::to_string(i)}, {"cwd", cwd}}}}};
        for (int k = 0; k < 11; ++k)
            codex.push_back(
                {{"type", "event_msg"},
                 {"payload",
                  {{"type", "item_completed"},
                   {"item",
                    {{"type", "UserMessage"},
                     {"content", Json::array({{{"type", "text"}, {"text", "p"}}})}}}}}});
        put(home / ".codex/sessions" / day / ("rollout-" + std::to_string(i) + ".jsonl"),
            lines(codex));
        // These records carry no folder at all. The link to a project is the "ours" or "theirs" in
        // the path, which projects.json, written after the loop, maps back to the real folder.
        std::vector<Json> gemini;
        for (int k = 0; k < 12; ++k)
            gemini.push_back({{"id", std::to_string(k)},
                              {"type", "user"},
                              {"content", Json::array({{{"text", "p"}}})}});
        put(home / ".gemini/tmp" / (i % 2 ? "theirs" : "ours") / "chats" /
                ("session-" + std::to_string(i) + ".jsonl"),
            lines(gemini));
        std::vector<Json> copilot = {
            {{"type", "session.start"}, {"data", {{"context", {{"cwd", cwd}}}}}}};
        for (int k = 0; k < 11; ++k)
            copilot.push_back({{"type", "user.message"}, {"data", {{"content", "p"}}}});
        fs::path const session = home / ".copilot/session-state" / ("c" + std::to_string(i));
        put(session / "events.jsonl", lines(copilot));
        // Creating events.jsonl inside the session's folder set the folder's own time to now, so
        // the folder is aged too, and only after the file is in place.
        age(session, days);
        std::vector<Json> qwen;
        for (int k = 0; k < 12; ++k)
            qwen.push_back({{"type", "user"},
                            {"cwd", cwd},
                            {"message", {{"parts", Json::array({{{"text", "p"}}})}}}});
        put(home / ".qwen/projects" / quietpad::agents::folder_slug(folder) / "chats" /
                ("q" + std::to_string(i) + ".jsonl"),
            lines(qwen));
    }
    write(home / ".gemini/projects.json",
          Json{{"projects", {{ours.native(), "ours"}, {theirs.native(), "theirs"}}}}.dump());

    // OpenCode: one database, a session per run.
    fs::path const db_file = home / ".local/share/opencode/opencode.db";
    // SQLite creates a missing database file but not the folders above it.
    fs::create_directories(db_file.parent_path());
    sqlite3* db = nullptr;
    sqlite3_open(db_file.c_str(), &db);
    // The switch to write-ahead logging has to come before `begin`, as SQLite can't make it inside
    // a transaction. One transaction around all the inserts spares a commit for each row.
    std::string sql = "pragma journal_mode=wal; begin;"
                      "create table session (id text primary key, parent_id text, directory text,"
                      " version text);"
                      "create table message (id text primary key, session_id text, time_created "
                      "integer, data text);"
                      "create index message_session on message (session_id, time_created, id);"
                      "create table part (id text primary key, message_id text, data text);"
                      "create index part_message on part (message_id, id);";
    long long const now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    for (int i = 0; i < sessions; ++i) {
        std::string const id = "ses_" + std::to_string(i);
        // The same spread over the year as `days` above, in milliseconds. The `ll` suffixes
        // matter: 365 * 86,400,000 is about 31.5 billion, beyond a 32-bit int.
        long long const at = now_ms - (365 - (i + 1) * 365ll / sessions) * 86400000ll;
        sql += "insert into session values('" + id + "', null, '" + folder_of(i).native() +
               "', '1.19.5');";
        // Six messages per session, one millisecond apart so their order is definite, each with
        // one text part. Ids are built from the session's, as in ses_0, ses_0_m0 and ses_0_m0_p,
        // which keeps the primary keys unique.
        for (int k = 0; k < 6; ++k) {
            std::string const m = id + "_m" + std::to_string(k);
            sql += "insert into message values('" + m + "', '" + id + "', " +
                   std::to_string(at + k) + ", '{\"role\":\"user\"}');";
            sql += "insert into part values('" + m + "_p', '" + m +
                   "', '{\"type\":\"text\",\"text\":\"p\"}');";
        }
    }
    sql += "commit;";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    // Closing the only connection folds the write-ahead log back into the database file.
    sqlite3_close(db);
}

// The long-log case: one Claude Code session of about `bytes`, a prompt every twentieth line.
void write_long_log(const fs::path& file, const std::string& cwd, std::size_t bytes) {
    // A fixed seed gives the same words on each run of the benchmark, so results can be compared.
    std::mt19937 rng(7);
    std::ofstream out(file, std::ios::binary);
    std::size_t written = 0;
    // Stops after the line that reaches `bytes`, so the file may run over by part of one line.
    // Prompts fall at 0, 20, 40 and so on.
    for (int i = 0; written < bytes; ++i) {
        Json line = i % 20 == 0
                        ? claude(cwd, i)
                        : Json{{"type", "assistant"},
                               {"message",
                                {{"role", "assistant"},
                                 {"content", bench::random_words(rng, 2500, bench::kLogWords,
                                                                 bench::LineBreaks::None)}}}};
        std::string const text = line.dump() + "\n";
        out << text;
        written += text.size();
    }
}

// Call it after `scratch_home`, which points HOME and the XDG folders at the temporary home these
// settings are meant for. It is needed once per home.
bool configure(const fs::path& home) {
    auto const configured = quietpad::storage::update_config([&](Json& config) {
        config["agentCaptureSource"] =
            Json::array({"claude-code", "codex", "gemini", "copilot", "opencode", "qwen"});
        // Whatever the polls log stays inside the temporary home and is deleted with it.
        config["dataRoot"] = (home / "data").string();
    });
    if (!configured)
        std::fprintf(stderr, "settings: %s\n", configured.error().c_str());
    return configured.has_value();
}

// Changes the environment of the whole process: a second call moves everything after it to the new
// home, while the first stays on disk until `main` removes it.
fs::path scratch_home() {
    std::string pattern = (fs::temp_directory_path() / "qtpd-agent-bench-XXXXXX").string();
    // `mkdtemp` replaces the X's in place, so `pattern` must be writable and holds the real path
    // only after this call.
    if (::mkdtemp(pattern.data()) == nullptr)
        std::exit(1);
    fs::path const home = pattern;
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    ::setenv("XDG_DESKTOP_DIR", (home / "Desktop").c_str(), 1);
    return home;
}

// One poll as the desktop's core makes it every 20 seconds: the settings read for the round,
// the read positions kept by the poller between rounds.
quietpad::Result<std::uint64_t> desktop_poll(quietpad::state::AppState& state,
                                             const std::string& project,
                                             quietpad::agents::ReadsCache& reads) {
    auto settings = quietpad::storage::Settings::read();
    return quietpad::capture::poll_agent_prompts(state, settings, project, &reads);
}

// Polls until nothing is new, then times `runs` polls that must find nothing.
bench::Timing steady(quietpad::state::AppState& state, const std::string& project, int runs,
                     quietpad::agents::ReadsCache& reads) {
    // Untimed polls take in what is still new and fill `reads`, so that the timed ones measure
    // only the unchanged case.
    for (int i = 0; i < 3; ++i)
        (void)desktop_poll(state, project, reads);
    bool quiet = true;
    auto const timing = cpu_runs(runs, [&] {
        auto const again = desktop_poll(state, project, reads);
        // Once false it stays false, so one failed poll or one logged prompt in any run spoils the
        // whole timing. `again` is tested before it is dereferenced.
        quiet = quiet && again && *again == 0;
    });
    if (!quiet) {
        std::fprintf(stderr, "a poll with nothing new logged something\n");
        std::exit(1);
    }
    return timing;
}

} // namespace

int main(int argc, char** argv) {
    // An odd default for `runs` makes the median a run that really happened.
    int sessions = 500, runs = 101;
    std::size_t megabytes = 20;
    // Arguments are read in pairs: an unknown flag is skipped with its value, and a last flag
    // without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string const flag = argv[i];
        if (flag == "--sessions")
            sessions = std::atoi(argv[i + 1]);
        else if (flag == "--runs")
            runs = std::atoi(argv[i + 1]);
        else if (flag == "--megabytes")
            megabytes = std::strtoul(argv[i + 1], nullptr, 10);
    }

    quietpad::agents::ReadsCache reads;
    // An empty home: every agent on, none ever used.
    fs::path const empty = scratch_home();
    fs::create_directories(empty / "code/webapp");
    if (!configure(empty))
        return 1;
    quietpad::state::AppState empty_state;
    empty_state.watched_folders.with([&](auto& f) { f.push_back(empty / "code/webapp"); });
    auto const empty_poll = steady(empty_state, "webapp", runs, reads);

    // The empty home's measurements must be finished by now, because this call redirects the
    // environment.
    fs::path const home = scratch_home();
    fs::path const ours = home / "code/webapp", theirs = home / "code/other";
    fs::create_directories(ours);
    fs::create_directories(theirs);
    make_year(home, ours, theirs, sessions);
    if (!configure(home))
        return 1;
    // A fresh state, watching only our folder; the other project's sessions are there to be passed
    // over.
    quietpad::state::AppState state;
    state.watched_folders.with([&](auto& f) { f.push_back(ours); });
    // Timed by itself and before `steady`, whose untimed polls would otherwise absorb the year of
    // history.
    double const first_start = cpu_ms();
    auto const first = desktop_poll(state, "webapp", reads);
    double const first_ms = cpu_ms() - first_start;
    if (!first) {
        std::fprintf(stderr, "first poll: %s\n", first.error().c_str());
        return 1;
    }
    auto const year_poll = steady(state, "webapp", runs, reads);

    // The folder exists already because session 0 went to our project; `write_long_log` creates no
    // folders, so at least one session must have been generated.
    fs::path const long_log =
        home / ".claude/projects" / quietpad::agents::folder_slug(ours) / "long.jsonl";
    // Written only after `year_poll` is measured, so the long log weighs on the last figure alone.
    // The default 20 becomes 20,971,520 bytes.
    write_long_log(long_log, ours.native(), megabytes * 1024 * 1024);
    (void)desktop_poll(state, "webapp", reads);
    auto const long_poll = steady(state, "webapp", runs, reads);

    // Each session number yields five log files and one OpenCode database row, so 500 gives 3000.
    std::printf("six agents, %d sessions each (%d session logs, half another project's)\n",
                sessions, 6 * sessions);
    std::printf("first poll (a year of history taken as read): %.1f ms "
                "CPU, %llu prompts\n",
                first_ms, static_cast<unsigned long long>(*first));
    std::printf("poll with nothing changed, empty home:   %s ms CPU\n",
                bench::shown(empty_poll).c_str());
    std::printf("poll with nothing changed, a year of use: %s ms CPU\n",
                bench::shown(year_poll).c_str());
    std::printf("the same with a %zu MB Claude Code log:   %s ms CPU\n", megabytes,
                bench::shown(long_poll).c_str());

    // With an error code the removal doesn't throw, so a failed cleanup leaves the exit status at
    // 0.
    std::error_code ec;
    fs::remove_all(home, ec);
    fs::remove_all(empty, ec);
    return 0;
}
