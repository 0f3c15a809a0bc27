// Writers of the settings file, a task board and entry files are killed with SIGKILL at random
// moments, hundreds of times; after every kill each file must still read whole, hold the old or
// the new change and nothing older may be lost. Temporary files of killed writers must be ignored
// by readers and by the next writer, and no lock may outlive its process.
#include "crash/killable_writer.h"
#include "platform/files.h"
#include "storage/config.h"
#include "storage/data_root.h"
#include "storage/sessions.h"
#include "storage/settings.h"
#include "support/process.h"
#include "support/temp_home.h"
#include "tasks/task_store.h"
#include "tools/store_values.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <random>
#include <set>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace quietpad {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::KillableWriter;
using testing::numbered_value;
using testing::value_number;

// Kills per test. The sanitizer build's writers run several times slower, so it kills fewer;
// QTPD_CRASH_ROUNDS sets the number for a longer hunt by hand.
int rounds() {
    if (char const* env = std::getenv("QTPD_CRASH_ROUNDS"))
        return std::max(1, std::atoi(env));
#if defined(__SANITIZE_ADDRESS__)
    return 50;
#else
    return 200;
#endif
}

// The latest moment of a kill after the writer said "ready": a few of its changes.
constexpr int kMaxDelayMicros = 25000;

// True when no process holds the advisory lock on the file or folder (or it does not exist).
bool lock_is_free(const fs::path& path) {
    int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    bool const free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// Every file of a folder (not below it) by name, with its content.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (auto const& item : fs::directory_iterator(dir)) {
        if (item.is_regular_file())
            files[item.path().filename().string()] = platform::read_file(item.path()).value();
    }
    return files;
}

// The same by name, with each content's size and hash: short enough for a failure message.
std::map<std::string, std::string> fingerprint(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (auto const& [name, content] : snapshot(dir))
        out[name] = std::to_string(content.size()) + " bytes, hash " +
                    std::to_string(std::hash<std::string>{}(content));
    return out;
}

std::size_t temp_files(const fs::path& dir) {
    std::size_t count = 0;
    for (auto const& item : fs::directory_iterator(dir))
        count += item.path().filename().string().find(".tmp-") != std::string::npos;
    return count;
}

std::optional<std::uint64_t> number_after(std::string_view text, std::string_view prefix) {
    if (!text.starts_with(prefix))
        return std::nullopt;
    text.remove_prefix(prefix.size());
    std::uint64_t n = 0;
    auto const [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return n;
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= line.size()) {
        auto const end = std::min(line.find(' ', start), line.size());
        out.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

class CrashSafetyTest : public testing::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        root = home() / "data";
        ASSERT_TRUE(storage::write_config(Json{{"dataRoot", root.string()}}));
        unsigned const seed = std::random_device{}();
        rng.seed(seed);
        RecordProperty("seed", std::to_string(seed));
        std::printf("[          ] seed %u\n", seed);
    }

    void TearDown() override {
        if (kills > 0)
            std::printf("[          ] %d kills, %d of them left a temporary file behind\n", kills,
                        kills_mid_write);
        TempHome::TearDown();
    }

    // Starts a loop writer, kills it at a random moment after it is ready, and answers the lines
    // it printed for its finished changes. The temporary files in `dir` tell whether the kill
    // landed inside a replacing write.
    std::vector<std::string> kill_writer(const std::vector<std::string>& args,
                                         const fs::path& dir) {
        std::error_code ec;
        std::size_t const temps_before = fs::is_directory(dir, ec) ? temp_files(dir) : 0;
        KillableWriter writer(args);
        EXPECT_TRUE(writer.wait_ready(20s)) << "the writer did not start";
        std::uniform_int_distribution<int> delay(0, max_delay_micros);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
        auto outcome = writer.kill();
        EXPECT_TRUE(outcome.killed) << "the writer ended on its own, status " << outcome.exit_code;
        ++kills;
        if (fs::is_directory(dir, ec) && temp_files(dir) > temps_before)
            ++kills_mid_write;
        // A slow build (sanitizers) or a busy machine may take longer than the planned delay to
        // reach its first write: widen the window until kills land inside writes.
        if (kills_mid_write == 0 && kills % 10 == 0)
            max_delay_micros = std::min(max_delay_micros * 2, 500'000);
        return outcome.lines;
    }

    // Runs a one-shot writer to its end: neither a lock nor a temporary file left by a killed
    // writer may block or break it.
    void next_writer_succeeds(const std::vector<std::string>& args) {
        std::vector<std::string> argv{testing::store_writer_exe().string()};
        argv.insert(argv.end(), args.begin(), args.end());
        testing::ProcessOptions options;
        options.deadline = 20s;
        auto const result = testing::run_process(argv, options);
        EXPECT_FALSE(result.timed_out) << "the writer after the kills waited for a lock";
        EXPECT_EQ(result.exit_code, 0) << result.err;
    }

    fs::path root;
    std::mt19937 rng;
    int kills = 0;
    int kills_mid_write = 0;
    int max_delay_micros = kMaxDelayMicros;

    /// Whether to run round `round`: the planned rounds, and on a slow or busy machine up to four
    /// times as many until at least one kill has landed inside a write.
    bool more_rounds(int round) const {
        return round < rounds() || (kills_mid_write == 0 && round < 4 * rounds());
    }
};

TEST_F(CrashSafetyTest, SettingsFileHoldsTheOldOrTheNewValueAfterEveryKill) {
    constexpr std::size_t kBytes = 256 * 1024;
    Json const others = {
        {"dataRoot", root.string()},
        {"watchedFolders", Json::array({"/home/dev/code/api", "/home/dev/code/web"})},
        {"runInBackground", false},
        {"ai", {{"endpoint", "http://127.0.0.1:8080"}, {"model", "m"}}},
        {"notOurs", {{"kept", "as it is, ünïcode"}}},
    };
    ASSERT_TRUE(storage::write_config(others));
    fs::path const file = app_data() / "config.json";

    std::uint64_t held = 0; // the number of the value in the file; 0 while there is none
    for (int round = 0; more_rounds(round) && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        auto const lines = kill_writer(
            {"config-loop", "big", std::to_string(held + 1), std::to_string(kBytes)}, app_data());
        std::uint64_t reported = held;
        for (auto const& line : lines)
            reported = number_after(line, "").value();

        auto const text = platform::read_file(file);
        ASSERT_TRUE(text) << text.error();
        auto parsed = parse_json(*text);
        ASSERT_TRUE(parsed) << "the settings file does not parse: " << parsed.error();
        ASSERT_TRUE(parsed->is_object());
        EXPECT_EQ(storage::read_config(), *parsed) << "the reader took a temporary file";
        Json rest = *parsed;
        std::uint64_t now = 0;
        if (rest.contains("big")) {
            auto const value = value_number(rest["big"].get<std::string>(), kBytes);
            ASSERT_TRUE(value) << "a cut value of " << rest["big"].get<std::string>().size()
                               << " bytes";
            now = *value;
            rest.erase("big");
        }
        EXPECT_EQ(rest, others) << "a member the writer did not change changed";
        // The last change it reported, or the next one when it was killed between the rename and
        // the report.
        EXPECT_TRUE(now == reported || now == reported + 1)
            << "holds value " << now << ", last reported " << reported;
        EXPECT_TRUE(lock_is_free(app_data() / "config.json.lock"));
        held = now;
    }
    EXPECT_GT(kills_mid_write, 0) << "no kill landed inside a write; the test proves little";

    next_writer_succeeds({"config", "after", "the kills"});
    Json const after = storage::read_config();
    EXPECT_EQ(after.value("after", ""), "the kills");
    EXPECT_EQ(value_number(after.value("big", ""), kBytes).value_or(0), held);
    EXPECT_EQ(after.value("notOurs", Json()), others["notOurs"]);
}

TEST_F(CrashSafetyTest, TaskBoardKeepsEveryEarlierCardAfterEveryKill) {
    constexpr std::size_t kBytes = 32 * 1024;
    constexpr int kRoundsPerBoard = 20; // a fresh board now and then keeps the rewrites small
    std::string project;
    std::vector<tasks::TaskCard> known; // the board as read whole after the previous kill
    std::uint64_t next = 1;

    for (int round = 0; more_rounds(round) && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (round % kRoundsPerBoard == 0) {
            project = "board-" + std::to_string(round / kRoundsPerBoard);
            known = {
                {"task-1", "Fix the login form", "", "bug", "todo", "manual",
                 "2026-03-04T10:00:00+00:00", "2026-03-04T10:00:00+00:00"},
                {"task-2", "Ship", "Release notes: ünïcode, \"quotes\"\nand lines", "task", "done",
                 "ai", "2026-03-04T10:00:00.123+00:00", "2026-03-05T08:00:00+00:00"},
            };
            ASSERT_TRUE(tasks::write_tasks(project, known));
        }
        fs::path const folder = root / project;
        auto const lines = kill_writer(
            {"tasks-loop", project, std::to_string(next), std::to_string(kBytes)}, folder);
        std::map<std::uint64_t, std::string> created; // reported creations: number, id
        std::set<std::uint64_t> moved;
        for (auto const& line : lines) {
            auto const w = words(line);
            if (w.size() == 3 && w[0] == "created")
                created[number_after(w[1], "").value()] = w[2];
            else if (w.size() == 2 && w[0] == "moved")
                moved.insert(number_after(w[1], "").value());
            else
                ADD_FAILURE() << "unexpected line " << line;
        }

        auto const board = tasks::list_tasks(project);
        ASSERT_TRUE(board) << "the board does not read: " << board.error();
        ASSERT_GE(board->size(), known.size()) << "cards were lost";
        for (std::size_t i = 0; i < known.size(); ++i) {
            SCOPED_TRACE("earlier card " + known[i].id);
            auto const& card = (*board)[i];
            EXPECT_EQ(card.id, known[i].id);
            EXPECT_EQ(card.title, known[i].title);
            EXPECT_EQ(card.description, known[i].description);
            EXPECT_EQ(card.column, known[i].column);
            EXPECT_EQ(card.updated_at, known[i].updated_at);
        }
        // The cards of this writer: numbered on from `next`, each whole; every one but the last
        // was moved before the next was created; the last may be one whose report was cut off.
        std::size_t const added = board->size() - known.size();
        EXPECT_TRUE(added == created.size() || added == created.size() + 1)
            << added << " new cards, " << created.size() << " reported";
        for (std::size_t i = 0; i < added; ++i) {
            auto const& card = (*board)[known.size() + i];
            std::uint64_t const n = next + i;
            SCOPED_TRACE("new card " + std::to_string(n));
            EXPECT_EQ(card.title, "card " + std::to_string(n));
            EXPECT_EQ(value_number(card.description, kBytes), n) << "a cut description";
            EXPECT_EQ(card.source, "cli");
            if (created.contains(n)) {
                EXPECT_EQ(card.id, created[n]);
            }
            if (moved.contains(n) || i + 1 < added)
                EXPECT_EQ(card.column, "doing");
            else
                EXPECT_TRUE(card.column == "todo" || card.column == "doing") << card.column;
        }
        EXPECT_TRUE(lock_is_free(folder / tasks::kLockFileName));
        known = *board;
        next += added;
    }
    EXPECT_GT(kills_mid_write, 0) << "no kill landed inside a write; the test proves little";

    next_writer_succeeds({"task", project, "after the kills", ""});
    auto const board = tasks::list_tasks(project);
    ASSERT_TRUE(board) << board.error();
    ASSERT_EQ(board->size(), known.size() + 1);
    EXPECT_EQ(board->back().title, "after the kills");
}

TEST_F(CrashSafetyTest, EntryFilesAreWholeAndNumberedOnceAfterEveryKill) {
    constexpr std::size_t kBytes = 64 * 1024;
    constexpr int kRoundsPerSession = 25; // a fresh session now and then keeps the reads small
    std::string const project_name = "api";
    std::string date;
    fs::path folder;
    std::map<std::string, std::string> known; // entry and screenshot files of earlier rounds
    std::uint64_t next = 1;

    for (int round = 0; more_rounds(round) && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (round % kRoundsPerSession == 0) {
            char day[32];
            std::snprintf(day, sizeof day, "2026-01-%02d", 1 + round / kRoundsPerSession);
            date = day;
            folder =
                storage::session_dir(storage::data_root().value(), project_name, date, "session-01")
                    .value();
            known.clear();
        }
        auto const lines = kill_writer({"entry-loop", project_name, date, "session-01",
                                        std::to_string(next), std::to_string(kBytes)},
                                       folder);
        std::map<std::uint64_t, std::string> reported; // writer's number: entry id
        for (auto const& line : lines) {
            auto const w = words(line);
            ASSERT_EQ(w.size(), 2u) << line;
            reported[number_after(w[0], "").value()] = w[1];
        }

        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            // Killed before its first write of a new session: nothing can have been reported.
            EXPECT_TRUE(reported.empty()) << "entries reported, but no session folder";
            continue;
        }
        auto const entries =
            storage::read_session(storage::data_root().value(), project_name, date, "session-01");
        ASSERT_TRUE(entries) << entries.error();
        std::set<std::uint64_t> numbers, written;
        for (auto const& entry : *entries) {
            SCOPED_TRACE(entry.markdown_path.filename().string());
            auto const n = number_after(entry.title, "e");
            ASSERT_TRUE(n) << "a cut header: title \"" << entry.title << "\"";
            EXPECT_EQ(value_number(entry.summary, kBytes), *n)
                << "a cut summary of " << entry.summary.size() << " bytes";
            EXPECT_EQ(entry.tag, *n % 2 ? "note" : "fix");
            auto const digits = entry.id.substr(6, entry.id.find('-', 6) - 6);
            EXPECT_TRUE(numbers.insert(std::stoull(digits)).second) << "number taken twice";
            EXPECT_TRUE(written.insert(*n).second) << "the same change written twice";
            if (reported.contains(*n)) {
                EXPECT_EQ(reported[*n], entry.id);
            }
            EXPECT_EQ(entry.screenshot_path.has_value(), *n % 3 == 0);
            if (entry.screenshot_path) {
                EXPECT_EQ(platform::read_file(*entry.screenshot_path).value_or(""),
                          numbered_value(*n, kBytes / 4));
            }
        }
        for (auto const& [n, id] : reported)
            EXPECT_TRUE(written.contains(n)) << "reported entry " << id << " is missing";
        // A screenshot whose entry was never written stays behind; it must be whole all the same.
        auto const files = snapshot(folder);
        for (auto const& [name, content] : files) {
            if (name.starts_with("screenshot-") && !name.contains(".tmp-")) {
                EXPECT_TRUE(value_number(content, kBytes / 4)) << name << " is cut";
            }
        }
        for (auto const& [name, content] : known) {
            auto const it = files.find(name);
            EXPECT_TRUE(it != files.end() && it->second == content) << name << " was lost";
        }
        auto const sessions =
            storage::list_sessions(storage::data_root().value(), project_name, date).value();
        ASSERT_EQ(sessions.size(), 1u);
        EXPECT_EQ(sessions[0].entry_count, entries->size()) << "temporary files were counted";
        EXPECT_TRUE(lock_is_free(folder));

        for (auto const& [name, content] : files) {
            if (!name.contains(".tmp-"))
                known[name] = content;
        }
        if (!written.empty())
            next = *written.rbegin() + 1;
    }
    EXPECT_GT(kills_mid_write, 0) << "no kill landed inside a write; the test proves little";

    // The last session's folder may not exist yet, when every writer of it was killed early.
    auto const before =
        storage::read_session(storage::data_root().value(), project_name, date, "session-01");
    next_writer_succeeds({"entry", project_name, date, "session-01", "note"});
    auto const after =
        storage::read_session(storage::data_root().value(), project_name, date, "session-01");
    ASSERT_TRUE(after) << after.error();
    EXPECT_EQ(after->size(), (before ? before->size() : 0) + 1);
}

// A write that fails halfway (here the file-size limit; a full disk does the same) must leave the
// file as it was: no cut settings file or board, and no part of a new entry.
TEST_F(CrashSafetyTest, AWriteThatFailsHalfwayLeavesEveryFileAsItWas) {
    constexpr std::size_t kLimit = 16 * 1024;
    std::string const big = numbered_value(7, 4 * kLimit);
    ASSERT_TRUE(storage::write_config_string("small", "before"));
    ASSERT_TRUE(tasks::create_task("api", {.title = "first",
                                           .description = "",
                                           .tag = "task",
                                           .column = "todo",
                                           .source = tasks::Source::Cli}));
    auto const session =
        storage::session_dir(storage::data_root().value(), "api", "2026-02-03", "session-01")
            .value();
    fs::create_directories(session);
    ASSERT_TRUE(storage::write_entry(
        storage::data_root().value(), storage::settings::machine_id().value(),
        {"api", "2026-02-03", "session-01", {"note", "t", "s"}, std::nullopt}));

    struct Case {
        char const* what;
        std::vector<std::string> args;
        fs::path folder;
    };
    Case const cases[] = {
        {"settings", {"config", "small", big}, app_data()},
        {"task board", {"task", "api", "second", big}, root / "api"},
        {"entry", {"entry", "api", "2026-02-03", "session-01", "note", big}, session},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const before = fingerprint(c.folder);
        std::vector<std::string> argv{testing::store_writer_exe().string(), "--file-size-limit",
                                      std::to_string(kLimit)};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto const result = testing::run_process(argv);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err, "File too large\n");
        EXPECT_EQ(fingerprint(c.folder), before);
    }
    EXPECT_EQ(storage::read_session(storage::data_root().value(), "api", "2026-02-03", "session-01")
                  .value()
                  .size(),
              1u);
}

} // namespace
} // namespace quietpad
