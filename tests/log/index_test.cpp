#include "log/index.h"
#include "log/query.h"
#include "log/scan.h"
#include "log/search.h"
#include "platform/files.h"
#include "storage/config.h"
#include "storage/data_root.h"
#include "storage/sessions.h"
#include "storage/settings.h"
#include "support/temp_home.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quietpad {

namespace fs = std::filesystem;

namespace {

// Words that take every path of the case folding: ASCII, Latin letters with accents, the letters
// whose lower case is ASCII (dotted capital I, Kelvin sign), the sharp s in both cases, Greek with
// its final sigma, and CJK, which has no case.
const char* const kWords[] = {
    "build",
    "Flaky",
    "TEST",
    "fix",
    "a",
    "to",
    "db",
    "caf\xC3\xA9",
    "\xC3\x9C"
    "BERLAUF",
    "D\xC4\xB0R",
    "10 \xE2\x84\xAA",
    "Stra\xC3\x9F"
    "e",
    "STRA\xE1\xBA\x9E"
    "E",
    "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3",
    "\xE6\x97\xA5\xE6\x9C\xAC",
    "---",
    "x\"y",
    "100%",
    "_",
};

std::string entry_text(const std::string& id, const std::string& tag, const std::string& title,
                       const std::string& body) {
    return "---\nid: " + id + "\ntimestamp: 2026-01-01T10:00:00+00:00\ntag: " + tag +
           "\ntitle: " + title + "\n---\n\n" + body + "\n";
}

using Keys = std::vector<std::string>;

Keys keys_of(const std::vector<storage::SearchHit>& hits) {
    Keys out;
    for (auto const& hit : hits)
        out.push_back(hit.date + " " + hit.session_id + " " + hit.entry.id + " " + hit.entry.title);
    return out;
}

} // namespace

class IndexTest : public testing::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        root = home() / "data";
        ASSERT_TRUE(
            storage::write_config(Json{{"dataRoot", root.string()}, {"machineId", "here"}}));
    }

    std::string words(std::mt19937& rng, int count) const {
        std::string out;
        std::uniform_int_distribution<std::size_t> pick(0, std::size(kWords) - 1);
        for (int i = 0; i < count; ++i) {
            out += i ? (rng() % 7 == 0 ? "\n" : " ") : "";
            out += kWords[pick(rng)];
        }
        return out;
    }

    /// A project of `days` days, two or three sessions each, a few entries per session.
    void generate(const std::string& project, int days, int per_session, unsigned seed) {
        std::mt19937 rng(seed);
        for (int d = 0; d < days; ++d) {
            char date[32];
            std::snprintf(date, sizeof date, "2025-%02d-%02d", 1 + d / 28, 1 + d % 28);
            for (int s = 1; s <= 2 + d % 2; ++s) {
                std::string const session = "session-" + std::to_string(s * 4);
                for (int e = 1; e <= per_session; ++e) {
                    std::string const id = "entry-" + std::to_string(e) + "-note";
                    write(root / project / date / session / (id + ".md"),
                          entry_text(id, words(rng, 1), words(rng, 3), words(rng, 12)));
                }
            }
        }
    }

    /// Index and scan give the same entries in the same order.
    static void expect_agree(const std::string& project, const std::string& query) {
        SCOPED_TRACE("query \"" + query + "\"");
        auto const indexed = log::index_search(project, query);
        auto const scanned = log::scan_search(project, query);
        ASSERT_TRUE(indexed) << indexed.error();
        ASSERT_TRUE(scanned) << scanned.error();
        EXPECT_EQ(keys_of(*indexed), keys_of(*scanned));
    }

    Keys found(const std::string& project, const std::string& query) const {
        auto const hits = log::index_search(project, query);
        EXPECT_TRUE(hits) << hits.error();
        return hits ? keys_of(*hits) : Keys{};
    }

    fs::path index_file() const { return log::index_file_for(root).value(); }

    /// The index's answer after its check of the folders.
    static Keys found_in(log::LogIndex& index, const std::string& project,
                         const std::string& query) {
        auto const refreshed = index.refresh(project);
        EXPECT_TRUE(refreshed) << refreshed.error();
        auto const hits = index.search(project, log::fold_query(query).value(), 100);
        EXPECT_TRUE(hits) << hits.error();
        return hits ? keys_of(*hits) : Keys{};
    }

    /// Sets every file's and folder's time an hour back, so that the next change gives it a new
    /// time whatever the clock's tick.
    void backdate() const {
        auto const past = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (auto const& item : fs::recursive_directory_iterator(root))
            fs::last_write_time(item.path(), past);
    }

public:
    /// An entry of project "p" with the given title, written as a plain file.
    void put(const std::string& day, const std::string& session, const std::string& id,
             const std::string& title) const {
        write(root / "p" / day / session / (id + ".md"), entry_text(id, "note", title, "b"));
    }

    fs::path root;
};

// Random queries, cut from the generated text and given a random case, or made of its words, so
// that they hit, miss, cross lines, and reach the cap, in one and two characters too.
TEST_F(IndexTest, AnswersAsTheScanDoesForRandomQueries) {
    generate("p", 40, 4, 11);
    std::mt19937 rng(5);
    std::vector<std::string> texts;
    for (int i = 0; i < 60; ++i)
        texts.push_back(words(rng, 4));
    for (int i = 0; i < 400; ++i) {
        std::string const& text = texts[rng() % texts.size()];
        std::size_t const from = rng() % text.size();
        std::string query = text.substr(from, 1 + rng() % 9);
        for (char& c : query) {
            if (rng() % 2 && c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        }
        // A cut inside a UTF-8 sequence is a query no entry can hold; both must say so alike.
        expect_agree("p", query);
    }
    for (auto const* word : kWords)
        expect_agree("p", word);
    EXPECT_TRUE(fs::exists(index_file()));
}

// Writes, edits and deletions made between two searches are seen by the second. Each is done as
// the tools that make them do it: a new file, a file replaced by a rename (editors, sync tools,
// git), a removed file or folder.
TEST_F(IndexTest, SeesWhatChangedBetweenTwoSearches) {
    struct Case {
        const char* note;
        std::function<void(IndexTest&)> change;
        Keys want;
    };
    const Case kCases[] = {
        {"an entry written by Quietpad",
         [](IndexTest&) {
             ASSERT_TRUE(storage::write_entry(
                 storage::data_root().value(), storage::settings::machine_id().value(),
                 {"p", "2025-01-02", "session-01", {"note", "needle three", "b"}, std::nullopt}));
         },
         {"2025-01-02 session-01 entry-002-here-note needle three",
          "2025-01-02 session-01 entry-001-note needle two",
          "2025-01-01 session-01 entry-001-note needle one"}},
        {"an entry added by hand to an old session",
         [](IndexTest& t) { t.put("2025-01-01", "session-01", "entry-002-note", "needle new"); },
         {"2025-01-02 session-01 entry-001-note needle two",
          "2025-01-01 session-01 entry-002-note needle new",
          "2025-01-01 session-01 entry-001-note needle one"}},
        {"an entry replaced by an edit",
         [](IndexTest& t) {
             auto const file = t.root / "p/2025-01-01/session-01/entry-001-note.md";
             ASSERT_TRUE(platform::write_file_atomic(
                 file, entry_text("entry-001-note", "note", "haystack", "b")));
         },
         {"2025-01-02 session-01 entry-001-note needle two"}},
        {"an entry edited in place, as some editors save",
         [](IndexTest& t) {
             auto const file = t.root / "p/2025-01-02/session-01/entry-001-note.md";
             auto const at = read(file).find("needle two");
             std::fstream text(file, std::ios::in | std::ios::out);
             text.seekp(static_cast<std::streamoff>(at));
             text << "haysta";
         },
         {"2025-01-01 session-01 entry-001-note needle one"}},
        {"an entry deleted",
         [](IndexTest& t) { fs::remove(t.root / "p/2025-01-02/session-01/entry-001-note.md"); },
         {"2025-01-01 session-01 entry-001-note needle one"}},
        {"a day deleted",
         [](IndexTest& t) { fs::remove_all(t.root / "p/2025-01-02"); },
         {"2025-01-01 session-01 entry-001-note needle one"}},
        {"a session and a day added (a sync)",
         [](IndexTest& t) {
             t.put("2025-01-02", "session-02", "entry-001-note", "needle synced");
             t.put("2025-01-03", "session-01", "entry-001-note", "needle later");
         },
         {"2025-01-03 session-01 entry-001-note needle later",
          "2025-01-02 session-02 entry-001-note needle synced",
          "2025-01-02 session-01 entry-001-note needle two",
          "2025-01-01 session-01 entry-001-note needle one"}},
    };
    // Folders are trusted at once here (they are backdated), so what is found is what the
    // folders' times tell, not a second read of days changed just now.
    auto index = log::LogIndex::open(index_file(), root).value();
    index.set_racy_window(std::chrono::nanoseconds(0));
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.note);
        // A fresh project per case, searched once so that the index holds it before the change.
        fs::remove_all(root / "p");
        put("2025-01-01", "session-01", "entry-001-note", "needle one");
        put("2025-01-02", "session-01", "entry-001-note", "needle two");
        backdate();
        ASSERT_EQ(found_in(index, "p", "NEEDLE").size(), 2u);
        c.change(*this);
        EXPECT_EQ(found_in(index, "p", "needle"), c.want);
        EXPECT_EQ(keys_of(log::scan_search("p", "needle").value()), c.want);
    }
}

// A log long enough that its check is spread over threads: a change on any day, whichever
// thread looks at it, is seen, and the answer is the scan's.
TEST_F(IndexTest, ALongLogSeesAChangeOnAnyDay) {
    constexpr int kDays = 700;
    auto const day = [](int d) {
        char date[32];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", 2020 + d / 336, 1 + d / 28 % 12,
                      1 + d % 28);
        return std::string(date);
    };
    for (int d = 0; d < kDays; ++d)
        put(day(d), "session-01", "entry-001-note", "needle " + std::to_string(d));
    backdate();
    auto index = log::LogIndex::open(index_file(), root).value();
    index.set_racy_window(std::chrono::nanoseconds(0));
    ASSERT_EQ(found_in(index, "p", "needle").size(), 100u);

    // Newest days first: day(699) is the newest, day(0) the oldest.
    put(day(1), "session-01", "entry-002-note", "marker added");            // old, by hand
    put(day(350), "session-02", "entry-001-note", "marker synced");         // a new session
    fs::remove(root / "p" / day(351) / "session-01" / "entry-001-note.md"); // deleted
    ASSERT_TRUE(platform::write_file_atomic( // rewritten through a new file
        root / "p" / day(2) / "session-01" / "entry-001-note.md",
        entry_text("entry-001-note", "note", "marker replaced", "b")));
    {
        // In place, on one of the newest days, as some editors save.
        auto const file = root / "p" / day(698) / "session-01" / "entry-001-note.md";
        auto const at = read(file).find("needle 698");
        std::fstream text(file, std::ios::in | std::ios::out);
        text.seekp(static_cast<std::streamoff>(at));
        text << "marker";
    }
    Keys const want = {day(698) + " session-01 entry-001-note marker 698",
                       day(350) + " session-02 entry-001-note marker synced",
                       day(2) + " session-01 entry-001-note marker replaced",
                       day(1) + " session-01 entry-002-note marker added"};
    EXPECT_EQ(found_in(index, "p", "marker"), want);
    EXPECT_EQ(keys_of(log::scan_search("p", "marker").value()), want);
    EXPECT_EQ(found_in(index, "p", "needle 351"), Keys{});
}

// The index is a cache: deleted, damaged or left by another version, it is started over from the
// files and the search still answers.
TEST_F(IndexTest, StartsOverWhenTheIndexIsLostOrDamaged) {
    generate("p", 10, 3, 3);
    Keys const want = keys_of(log::scan_search("p", "flaky").value());
    ASSERT_FALSE(want.empty());
    ASSERT_EQ(found("p", "flaky"), want);
    struct Case {
        const char* note;
        std::function<void(const fs::path&)> harm;
    };
    const Case kCases[] = {
        {"deleted", [](const fs::path& file) { log::remove_index_file(file); }},
        {"not a database",
         [](const fs::path& file) {
             log::remove_index_file(file);
             ASSERT_TRUE(platform::write_file_atomic(file, std::string(8192, 'x')));
         }},
        {"damaged pages",
         [](const fs::path& file) {
             // The header stays, so the file opens; the pages behind it are noise.
             auto text = testing::TempHome::read(file);
             ASSERT_GT(text.size(), 8192u);
             for (std::size_t i = 4096; i < text.size(); ++i)
                 text[i] = static_cast<char>(i * 131);
             log::remove_index_file(file);
             ASSERT_TRUE(platform::write_file_atomic(file, text));
         }},
        {"another version",
         [](const fs::path& file) {
             auto db = log::Database::open(file, 1000).value();
             ASSERT_TRUE(db.exec("PRAGMA user_version=999"));
         }},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.note);
        // Checkpointed, so the whole index is in the file itself.
        {
            auto db = log::Database::open(index_file(), 1000).value();
            ASSERT_TRUE(db.exec("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        c.harm(index_file());
        EXPECT_EQ(found("p", "flaky"), want);
        EXPECT_EQ(found("p", "fl"), keys_of(log::scan_search("p", "fl").value()));
    }
}

// A first build goes on a batch of days at a time when each search may spend only so long on it,
// newest days first; the index is whole once the batches are done, and answers as the scan does.
TEST_F(IndexTest, AFirstBuildGoesOnInBatches) {
    generate("p", 40, 2, 4);
    auto index = log::LogIndex::open(index_file(), root).value();
    index.set_racy_window(std::chrono::nanoseconds(0)); // the days were all written just now
    int calls = 0;
    for (bool done = false; !done && calls < 100; ++calls) {
        auto const refreshed = index.refresh("p", std::chrono::steady_clock::now());
        ASSERT_TRUE(refreshed) << refreshed.error();
        done = *refreshed;
    }
    EXPECT_GT(calls, 2);
    EXPECT_TRUE(index.refresh("p", std::chrono::steady_clock::now()).value());
    for (std::string const query : {"flaky", "test", "D\xC4\xB0R"})
        expect_agree("p", query);
}

// A process killed while it fills the index leaves days either indexed as they are or not at
// all: the next search, in another process, answers as the files do.
TEST_F(IndexTest, AKillWhileIndexingLeavesACorrectAnswer) {
    generate("p", 300, 4, 9);
    auto const file = index_file();
    pid_t const child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto index = log::LogIndex::open(file, root);
        if (index)
            (void)index->refresh("p");
        ::_exit(0);
    }
    // Killed once the first days are committed (or later, or after it is done: the answer must
    // be right whenever the kill lands).
    auto const wal = fs::path(file.native() + "-wal");
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    bool reaped = false;
    while (!reaped && std::chrono::steady_clock::now() < deadline) {
        std::error_code ec;
        if (fs::file_size(wal, ec) > 64 * 1024)
            break;
        reaped = ::waitpid(child, &status, WNOHANG) == child;
        std::this_thread::yield();
    }
    if (!reaped) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    for (std::string const query : {"flaky", "D\xC4\xB0R", "zz", "t"})
        expect_agree("p", query);
}

} // namespace quietpad
