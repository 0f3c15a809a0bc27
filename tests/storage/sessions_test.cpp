/*
 * Exercises the session store on real files in a temporary home: writing entries, reading them
 * back, listing dates and sessions, and refusing addresses that do not fit the layout. An entry is
 * a Markdown file under root, project, date and session, with an optional screenshot beside it.
 * The tests compare what write_entry answers with what read_session or find_entry then gets from
 * disk. The next entry number depends on the files already in the folder, and the last test makes
 * fifty processes compete for it.
 */
#include "platform/clock.h"
#include "storage/config.h"
#include "storage/sessions.h"
#include "support/process.h"
#include "support/temp_home.h"

#include <gmock/gmock.h>
#include <set>

namespace quietpad {

namespace fs = std::filesystem;

// The helpers fix the project, date and session, so tests using add() and ids() work on one
// folder. SetUp does not create root itself, which lets a test tell from its absence that nothing
// was written.
class SessionsTest : public testing::TempHome {
protected:
    void SetUp() override {
        // The base goes first, because root is built from home().
        TempHome::SetUp();
        root = home() / "data";
        // A fixed machine id, as the settings of a machine that wrote before hold it.
        ASSERT_TRUE(
            storage::write_config(Json{{"dataRoot", root.string()}, {"machineId", "lap1"}}));
    }
    fs::path session(const std::string& date = "2026-03-04") const {
        return root / "api" / date / "session-01";
    }
    storage::SessionEntry add(const std::string& tag = "note") const {
        auto entry = storage::write_entry(
            root, "lap1", {"api", "2026-03-04", "session-01", {tag, "T", "S"}, std::nullopt});
        EXPECT_TRUE(entry) << entry.error();
        // EXPECT_TRUE does not leave the function, so a failed write still gets here; the empty
        // entry lets the caller's own checks run on.
        return entry.value_or(storage::SessionEntry{});
    }
    // Keeps the order read_session gives, so comparing the whole list checks the sorting too.
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        auto const entries = storage::read_session(root, "api", "2026-03-04", "session-01").value();
        for (auto const& e : entries)
            out.push_back(e.id);
        return out;
    }
    fs::path root;
};

TEST_F(SessionsTest, CreateSessionMakesTodaysFolder) {
    auto ref = storage::create_session(root, "api");
    ASSERT_TRUE(ref) << ref.error();
    EXPECT_EQ(ref->date, platform::local_date(std::chrono::system_clock::now()));
    EXPECT_EQ(ref->session_id, "session-01");
    EXPECT_TRUE(fs::is_directory(root / "api" / ref->date / "session-01"));
    EXPECT_TRUE(storage::create_session(root, "api")); // an existing folder is fine
}

TEST_F(SessionsTest, WriteEntryNumbersFromTheHighest) {
    auto const first = add("feature");
    EXPECT_EQ(first.id, "entry-001-lap1-feature");
    EXPECT_EQ(first.markdown_path, session() / "entry-001-lap1-feature.md");
    EXPECT_EQ(add().id, "entry-002-lap1-note");
    EXPECT_EQ(add().id, "entry-003-lap1-note");

    // Deleting the highest frees its number; deleting a lower one does not.
    fs::remove(session() / "entry-003-lap1-note.md");
    EXPECT_EQ(add().id, "entry-003-lap1-note");
    fs::remove(session() / "entry-001-lap1-feature.md");
    // Entries 002 and 003 remain, so the highest plus one is 004 and the gap at 001 stays open.
    EXPECT_EQ(add().id, "entry-004-lap1-note");

    // Hand-written ids without a number take no part.
    write(session() / "entry-note.md", "hand written");
    EXPECT_EQ(add().id, "entry-005-lap1-note");
    EXPECT_THAT(ids(),
                ::testing::ElementsAre("entry-002-lap1-note", "entry-003-lap1-note",
                                       "entry-004-lap1-note", "entry-005-lap1-note", "entry-note"));
}

TEST_F(SessionsTest, NumbersPastNineNinetyNineAreWrittenInFull) {
    write(session() / "entry-999-x.md", "---\nid: entry-999-x\n---\n");
    write(session() / "entry-100-x.md", "---\nid: entry-100-x\n---\n");
    write(session() / "entry-101-x.md", "---\nid: entry-101-x\n---\n");
    // The highest number is 999, so the next has four digits: three is the least width, not a
    // limit.
    EXPECT_EQ(add("x").id, "entry-1000-lap1-x");
    // Reading sorts by bytes, not by number. After the shared "entry-100" the hyphen sorts before
    // the digit 0, so 100 precedes 1000; 1000 precedes 101 because their third digits are 0 and 1.
    EXPECT_THAT(ids(), ::testing::ElementsAre("entry-100-x", "entry-1000-lap1-x", "entry-101-x",
                                              "entry-999-x"));
}

TEST_F(SessionsTest, EntryRoundTripsThroughTheFile) {
    auto const written = storage::write_entry(root, "lap1",
                                              {"api",
                                               "2026-03-04",
                                               "session-01",
                                               {"bugfix", "Fix: cache", "## What\n\nIt broke."},
                                               storage::Screenshot{"\x89PNG", "png"}});
    ASSERT_TRUE(written) << written.error();
    // The screenshot shares the number and machine id of its entry, here 001 and lap1, but not the
    // tag.
    EXPECT_EQ(written->screenshot_path, session() / "screenshot-001-lap1.png");
    EXPECT_EQ(read(session() / "screenshot-001-lap1.png"), "\x89PNG");
    auto const back = storage::find_entry(root, "api", "2026-03-04", "session-01", written->id);
    ASSERT_TRUE(back) << back.error();
    // Comparing the JSON forms covers all the fields listed below at once, including the
    // screenshot path, which the read has to find again.
    EXPECT_EQ(storage::to_json(*back), storage::to_json(*written));

    auto const json = storage::to_json(*back);
    std::vector<std::string> keys;
    for (auto const& [key, value] : json.items())
        keys.push_back(key);
    EXPECT_THAT(keys, ::testing::ElementsAre("id", "timestamp", "tag", "title", "summary",
                                             "screenshotPath", "markdownPath"));
}

// What the write answers is what a read finds: line breaks in the tag and title are spaces (the
// id's tag too), the summary is trimmed and keeps its "---" lines.
TEST_F(SessionsTest, WriteAnswersTheEntryAsStored) {
    auto const written = storage::write_entry(root, "lap1",
                                              {"api",
                                               "2026-03-04",
                                               "session-01",
                                               {"bug\nfix", "Fix:\r\ncache\n", "\n  a\n---\nb  \n"},
                                               std::nullopt});
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(written->id, "entry-001-lap1-bug fix");
    EXPECT_EQ(written->tag, "bug fix");
    // The \r and the \n each become a space, hence two between the words; the one from the final
    // line break is trimmed away.
    EXPECT_EQ(written->title, "Fix:  cache");
    // The "---" line also marks the header in entry files, so a reader must not take this one for
    // the header's end.
    EXPECT_EQ(written->summary, "a\n---\nb");
    auto const back = storage::read_session(root, "api", "2026-03-04", "session-01");
    ASSERT_TRUE(back) << back.error();
    ASSERT_EQ(back->size(), 1u);
    EXPECT_EQ(storage::to_json(back->front()), storage::to_json(*written));
}

TEST_F(SessionsTest, HostileTagsStayInsideTheSession) {
    auto const entry = add("../../../escape");
    EXPECT_EQ(entry.markdown_path.parent_path(), session());
    // A file name cannot hold a slash, so name and id part ways here: the file lies directly in
    // the session folder, while the id keeps the tag as given, also when read back.
    EXPECT_EQ(entry.id, "entry-001-lap1-../../../escape");
    EXPECT_EQ(ids(), std::vector<std::string>{"entry-001-lap1-../../../escape"});
}

TEST_F(SessionsTest, ReadSessionSkipsWhatIsNotAnEntry) {
    add();
    write(session() / "notes.md", "---\nid: not-an-entry\n---\n");
    write(session() / "entry-002-x.MD", "capital extension");
    write(session() / "entry-003-x.md", "bad utf8 \xFF");
    write(session() / "screenshot-001.png", "png");
    EXPECT_EQ(ids(), std::vector<std::string>{"entry-001-lap1-note"});
    auto const sessions = storage::list_sessions(root, "api", "2026-03-04").value();
    ASSERT_EQ(sessions.size(), 1u);
    // The two are entry-001-lap1-note.md and entry-003-x.md. The second counts by its name
    // although reading skips it for its invalid UTF-8; the .MD file matches neither way.
    EXPECT_EQ(sessions[0].entry_count, 2u); // names are counted, contents are not read
}

TEST_F(SessionsTest, InvalidAddressesAreRefused) {
    struct Case {
        const char* date;
        const char* session;
    };
    // The first date has the right shape but names no real day, and the second lacks its zero
    // padding. The sessions miss the exact "session-" prefix or contain a path separator.
    const Case kCases[] = {{"2026-02-30", "session-01"}, {"2026-3-4", "session-01"},
                           {"2026-03-04", "sessio-01"},  {"2026-03-04", "session-01/../x"},
                           {"2026-03-04", "sessions"},   {"2026-03-04", "session-\\x"}};
    for (auto const& c : kCases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.session);
        auto read = storage::read_session(root, "api", c.date, c.session);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), "Invalid date or session id");
        auto written = storage::write_entry(
            root, "lap1", {"api", c.date, c.session, {"t", "t", "s"}, std::nullopt});
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error(), "Invalid date or session id");
    }
    // The refusal has to come before any folder is made: a root existing now would mean that a
    // write had begun.
    EXPECT_FALSE(fs::exists(root));
}

TEST_F(SessionsTest, MissingFoldersReadAsEmpty) {
    EXPECT_TRUE(storage::list_dates(root, "nobody").value().empty());
    EXPECT_TRUE(storage::list_sessions(root, "nobody", "2026-01-01").value().empty());
    EXPECT_TRUE(storage::read_session(root, "nobody", "2026-01-01", "session-01").value().empty());
    // A missing folder is an empty list for the listings, but a lookup of one entry has nothing to
    // answer with and reports an error.
    auto missing = storage::find_entry(root, "nobody", "2026-01-01", "session-01", "entry-001-x");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "Entry not found: entry-001-x");
}

TEST_F(SessionsTest, ListingsFilterAndSort) {
    for (auto const* dir : {"2026-01-05", "2025-12-31", "2026-13-01", "notes", "2026-01-06"})
        fs::create_directories(root / "api" / dir);
    write(root / "api" / "2026-01-07", "a file named like a date");
    // Dates come newest first. Month 13 and "notes" are no dates, and 2026-01-07 is a file, not a
    // folder.
    EXPECT_EQ(storage::list_dates(root, "api").value(),
              (std::vector<std::string>{"2026-01-06", "2026-01-05", "2025-12-31"}));

    auto const day = root / "api" / "2026-01-05";
    fs::create_directories(day / "session-02");
    fs::create_directories(day / "session-01");
    fs::create_directories(day / "sessions");
    fs::create_directories(day / "session-");
    write(day / "session-99", "a file");
    std::vector<std::string> names;
    auto const sessions = storage::list_sessions(root, "api", "2026-01-05").value();
    for (auto const& meta : sessions)
        names.push_back(meta.session_id);
    // Sessions sort upwards, unlike dates. The prefix "session-" is enough to be listed, even with
    // nothing after it or on a plain file; "sessions" lacks the hyphen.
    EXPECT_THAT(names,
                ::testing::ElementsAre("session-", "session-01", "session-02", "session-99"));
}

TEST_F(SessionsTest, ProjectNamesFromOutsideCannotLeaveTheRoot) {
    // The empty name belongs here too: joined to root it would address the root itself instead of
    // a project in it.
    for (const char* bad : {"..", "../other", "a/b", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(storage::list_dates(root, bad));
        EXPECT_FALSE(storage::write_entry(
            root, "lap1", {bad, "2026-03-04", "session-01", {"t", "t", "s"}, std::nullopt}));
    }
}

TEST_F(SessionsTest, FiftyProcessesWritingAtOnceGetFiftyNumbers) {
    testing::ProcessOptions options;
    // The children get the temporary home through their environment, so they find the settings
    // SetUp wrote.
    options.env = {{"HOME", home().string()}, {"XDG_CONFIG_HOME", config_dir().string()}};
    std::vector<testing::Child> writers;
    for (int i = 0; i < 50; ++i) {
        // Different tags on purpose: the file names differ, only the numbers could collide.
        writers.emplace_back(std::vector<std::string>{testing::store_writer_exe().string(), "entry",
                                                      "api", "2026-03-04", "session-01",
                                                      "tag" + std::to_string(i % 7)},
                             options);
    }
    // Waiting begins after the last launch so that the writers can overlap; a wait inside the loop
    // above would run them one by one.
    for (auto& writer : writers) {
        auto const result = writer.wait();
        EXPECT_EQ(result.exit_code, 0) << result.err;
    }
    auto const all = ids();
    ASSERT_EQ(all.size(), 50u);
    std::set<std::string> numbers;
    for (auto const& id : all)
        numbers.insert(id.substr(6, 3));
    EXPECT_EQ(numbers.size(), 50u);
    EXPECT_EQ(*numbers.begin(), "001");
    // Fifty different numbers from 001 to 050 leave no room for a gap; at equal width the set's
    // text order is also the numeric one.
    EXPECT_EQ(*numbers.rbegin(), "050");
}

} // namespace quietpad
