/*
 * Runs the commands behind the session view against real files: searching, editing and deleting
 * entries, clearing empty folders and exporting documents. The fixture sets a data root in a
 * temporary home, and its helper writes entries through the storage layer, so the commands meet
 * the layout that normal use produces. Results are checked in two ways, by reading the files
 * directly and by reading them back through the log functions. Edits and deletions find an entry
 * by project, date, session and id.
 */
#include "commands/session_commands.h"
#include "log/days.h"
#include "log/search.h"
#include "storage/config.h"
#include "storage/data_root.h"
#include "storage/sessions.h"
#include "storage/settings.h"
#include "support/temp_home.h"

#include <gmock/gmock.h>

namespace quietpad {

namespace fs = std::filesystem;

class SessionCommandsTest : public testing::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        root = home() / "data";
        ASSERT_TRUE(storage::write_config(Json{{"dataRoot", root.string()}}));
    }
    // Writes to the project "api" and returns the stored entry with its id and paths. The order
    // here is title, summary, tag, but the storage struct takes tag, title, summary. ASSERT cannot
    // be used in a function that returns a value, so a failed write is reported and an empty entry
    // comes back.
    storage::SessionEntry add(const std::string& date, const std::string& title,
                              const std::string& summary = "body", const std::string& tag = "note",
                              std::optional<storage::Screenshot> shot = std::nullopt,
                              const std::string& session = "session-01") const {
        auto entry = storage::write_entry(storage::data_root().value(),
                                          storage::settings::machine_id().value(),
                                          {"api", date, session, {tag, title, summary}, shot});
        EXPECT_TRUE(entry) << entry.error();
        return entry.value_or(storage::SessionEntry{});
    }
    fs::path root;
};

TEST_F(SessionCommandsTest, SearchMatchesTitleTagAndSummaryInAnyCase) {
    add("2026-01-01", "Fix the Überlauf", "The cache overflowed", "bugfix");
    add("2026-01-01", "Unrelated", "nothing here", "feature");
    struct Case {
        const char* query;
        std::size_t hits;
    };
    // "überlauf" must find "Überlauf", so folding ASCII letters alone is not enough. Blanks around
    // a query are trimmed, and what is then empty matches nothing instead of everything. "e"
    // occurs in both entries.
    const Case kCases[] = {
        {"überlauf", 1},  {"  OVERFLOWED  ", 1},
        {"BUGFIX", 1},    {"e", 2},
        {"entry-001", 0}, // ids are not searched
        {"2026", 0},      // nor timestamps
        {"   ", 0},       {"", 0},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.query);
        auto hits = log::search("api", c.query);
        ASSERT_TRUE(hits) << hits.error();
        EXPECT_EQ(hits->size(), c.hits);
    }
}

TEST_F(SessionCommandsTest, SearchStopsAtOneHundredNewestFirst) {
    // 150 matches over three days and two sessions; the oldest day must fall off.
    for (int i = 0; i < 50; ++i) {
        add("2026-01-01", "match old " + std::to_string(i));
        // Odd numbers go to session-02, even ones to session-01, 25 each. So session-02 ends with
        // "match new 49" and session-01 with "match new 48".
        add("2026-01-03", "match new " + std::to_string(i), "body", "note", std::nullopt,
            i % 2 ? "session-02" : "session-01");
        add("2026-01-02", "match mid " + std::to_string(i));
    }
    auto hits = log::search("api", "MATCH");
    ASSERT_TRUE(hits) << hits.error();
    ASSERT_EQ(hits->size(), log::kMaxSearchHits);
    // Newest first throughout: the last session of the newest day, its last entry first.
    EXPECT_EQ((*hits)[0].date, "2026-01-03");
    EXPECT_EQ((*hits)[0].session_id, "session-02");
    EXPECT_EQ((*hits)[0].entry.title, "match new 49");
    auto const machine = storage::settings::machine_id().value();
    // Hits 0 to 24 are the 25 entries of session-02 in reverse, so index 24 is its first entry and
    // index 25 starts session-01 from its end.
    EXPECT_EQ((*hits)[24].entry.id, "entry-001-" + machine + "-note");
    EXPECT_EQ((*hits)[25].session_id, "session-01");
    EXPECT_EQ((*hits)[25].entry.title, "match new 48");
    EXPECT_EQ((*hits)[50].date, "2026-01-02");
    // The newest day fills hits 0 to 49. The middle day has its 50 entries in one session and
    // starts at its last, entry-050.
    EXPECT_EQ((*hits)[50].entry.id, "entry-050-" + machine + "-note");
    EXPECT_EQ((*hits)[99].date, "2026-01-02");
    // 50 new and 50 middle entries use up the hundred places, so the last hit is the middle day's
    // first entry and no "old" one appears.
    EXPECT_EQ((*hits)[99].entry.id, "entry-001-" + machine + "-note");

    auto const json = storage::to_json((*hits)[0]);
    // The first 48 characters cover the date, the session id and the start of the next key, which
    // fixes their order without touching values that change between runs.
    EXPECT_EQ(json.dump().substr(0, 48), R"({"date":"2026-01-03","sessionId":"session-02","e)");
}

TEST_F(SessionCommandsTest, UpdateKeepsIdTimestampAndScreenshotLine) {
    auto const with =
        add("2026-01-01", "old", "old body", "note", storage::Screenshot{"png", "png"});
    // The second entry has no screenshot, to show that an update does not add an empty screenshot
    // line.
    auto const without = add("2026-01-01", "plain");
    ASSERT_TRUE(commands::update_entry("api", "2026-01-01", "session-01", with.id, "bugfix",
                                       "new: title", "new body"));
    ASSERT_TRUE(
        commands::update_entry("api", "2026-01-01", "session-01", without.id, "x", "y", "z"));

    auto const machine = storage::settings::machine_id().value();
    // The whole file is compared: the id still ends in "-note" although the tag is now "bugfix",
    // the title is written unquoted in spite of its colon, and the body ends with one newline.
    EXPECT_EQ(read(with.markdown_path),
              "---\nid: entry-001-" + machine + "-note\ntimestamp: " + with.timestamp +
                  "\ntag: bugfix\ntitle: new: title\nscreenshot: screenshot-001-" + machine +
                  ".png\n---\n\nnew body\n");
    EXPECT_EQ(read(without.markdown_path).find("screenshot:"), std::string::npos);

    // The file keeps its name; the header carries the new tag.
    auto const back = log::read_session("api", "2026-01-01", "session-01").value();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].id, "entry-001-" + machine + "-note");
    EXPECT_EQ(back[0].tag, "bugfix");
    EXPECT_EQ(back[0].markdown_path.filename(), "entry-001-" + machine + "-note.md");

    auto missing =
        commands::update_entry("api", "2026-01-01", "session-01", "entry-404-x", "", "", "");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "Entry not found: entry-404-x");
}

// The review view saves an edit through update_entry: the summary's "---" lines survive the
// save and the next read, and whatever control characters the edit holds do not reach the file.
TEST_F(SessionCommandsTest, AnEditKeepsTheDashLinesOfItsSummary) {
    auto const entry = add("2026-01-01", "Plan", "---\nfirst: draft\n---");
    EXPECT_EQ(entry.summary, "---\nfirst: draft\n---");
    // The middle of this text looks like a header block of its own. A reader that took a later
    // "---" as the end of the real header would lose "Intro".
    std::string const edited = "Intro\n\n---\n\nname: plan\n---\nDone";
    // The title holds a terminal sequence and a bell character. The sequence has to go as a whole:
    // dropping just the escape character would leave "[2J" in the title instead of "Plan v2".
    ASSERT_TRUE(commands::update_entry("api", "2026-01-01", "session-01", entry.id, "note",
                                       "Plan\x1B[2J\x07 v2", edited + "\x1B[31m"));
    auto const back = log::read_session("api", "2026-01-01", "session-01").value();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].summary, edited);
    EXPECT_EQ(back[0].title, "Plan v2");

    // Edited once more as read: nothing is lost on the way round.
    ASSERT_TRUE(commands::update_entry("api", "2026-01-01", "session-01", entry.id, back[0].tag,
                                       back[0].title, back[0].summary));
    EXPECT_EQ(log::read_session("api", "2026-01-01", "session-01").value()[0].summary, edited);
}

TEST_F(SessionCommandsTest, DeleteEntryTakesItsScreenshotAndNothingElse) {
    auto const entry = add("2026-01-01", "t", "b", "note", storage::Screenshot{"png", "png"});
    auto const other = add("2026-01-01", "keep");
    ASSERT_TRUE(commands::delete_entry("api", "2026-01-01", "session-01", entry.id));
    EXPECT_FALSE(fs::exists(entry.markdown_path));
    // The path is set because this entry was written with a screenshot; for one without, there
    // would be nothing to dereference.
    EXPECT_FALSE(fs::exists(*entry.screenshot_path));
    EXPECT_TRUE(fs::exists(other.markdown_path));

    // A screenshot that is already gone is no error.
    auto const again = add("2026-01-01", "t", "b", "note", storage::Screenshot{"png", "png"});
    fs::remove(*again.screenshot_path);
    EXPECT_TRUE(commands::delete_entry("api", "2026-01-01", "session-01", again.id));
}

TEST_F(SessionCommandsTest, DeleteEntryNeverFollowsAHandEditedScreenshotPath) {
    // The entry lies in api/2026-01-01/session-01, so "../../precious.txt" leads up to the api
    // folder and really names this file. It would be lost if the header's path were followed. The
    // deletion itself still succeeds.
    auto const victim = write(root / "api" / "precious.txt", "keep me");
    auto const entry = add("2026-01-01", "t");
    write(entry.markdown_path,
          "---\nid: " + entry.id + "\nscreenshot: ../../precious.txt\n---\n\nbody\n");
    ASSERT_TRUE(commands::delete_entry("api", "2026-01-01", "session-01", entry.id));
    EXPECT_EQ(read(victim), "keep me");
}

TEST_F(SessionCommandsTest, DeletingDaysAndSessions) {
    add("2026-01-01", "t");
    // February 30 has the right form but is no day of the calendar, so the check goes beyond
    // counting digits.
    auto bad = commands::delete_date("api", "2026-02-30");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), "Invalid date");
    // A valid date without a folder reports the system's own error, unlike delete_session below,
    // which treats a missing session as already done.
    auto missing_day = commands::delete_date("api", "2026-05-05");
    ASSERT_FALSE(missing_day);
    EXPECT_EQ(missing_day.error(), "No such file or directory");

    EXPECT_TRUE(commands::delete_session("api", "2026-05-05", "session-01"));
    // Joined to the day folder, "../x" would point beside it, so the id is refused before a path
    // is used.
    auto bad_session = commands::delete_session("api", "2026-01-01", "../x");
    ASSERT_FALSE(bad_session);
    EXPECT_EQ(bad_session.error(), "Invalid date or session id");

    ASSERT_TRUE(commands::delete_session("api", "2026-01-01", "session-01"));
    EXPECT_FALSE(fs::exists(root / "api" / "2026-01-01" / "session-01"));
    // Deleting the last session keeps the day folder, which is why delete_date still finds
    // something to remove.
    EXPECT_TRUE(fs::exists(root / "api" / "2026-01-01"));
    ASSERT_TRUE(commands::delete_date("api", "2026-01-01"));
    EXPECT_FALSE(fs::exists(root / "api" / "2026-01-01"));
}

TEST_F(SessionCommandsTest, CleanupRemovesEmptySessionsThenEmptyDays) {
    // The project has no folder yet; that counts as nothing to clean and not as an error.
    EXPECT_EQ(commands::cleanup_empty("api").value(), 0u);

    fs::create_directories(root / "api" / "2026-01-01" / "session-01"); // empty: both go
    write(root / "api" / "2026-01-02" / "session-01" / "screenshot-001.png", "png"); // empty too
    write(root / "api" / "2026-01-02" / "stray.txt", "files do not keep a day");
    add("2026-01-03", "kept");
    fs::create_directories(root / "api" / "2026-01-03" / "session-02"); // goes, day stays

    // The count covers sessions and days: two for January 1, two for January 2, and session-02 of
    // January 3, five in all. A session holding just a screenshot has no entry and counts as
    // empty, and the stray file goes with its day.
    EXPECT_EQ(commands::cleanup_empty("api").value(), 5u);
    EXPECT_EQ(log::list_dates("api").value(), std::vector<std::string>{"2026-01-03"});
    EXPECT_TRUE(fs::exists(root / "api" / "2026-01-03" / "session-01"));
    EXPECT_FALSE(fs::exists(root / "api" / "2026-01-03" / "session-02"));
    // A second run finds nothing left, so cleaning again does no harm.
    EXPECT_EQ(commands::cleanup_empty("api").value(), 0u);
}

TEST_F(SessionCommandsTest, ExportNeedsAnOutputFolder) {
    auto none = commands::export_document("a.md", "x");
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), "No output folder configured (Settings > Output folder)");

    auto const out = home() / "out";
    fs::create_directories(out);
    ASSERT_TRUE(storage::write_config_string("outputFolder", out.string()));
    // The folder exists while the setting is stored and is removed afterwards. A stored path that
    // no longer exists gives the same error as no setting, and the export does not create the
    // folder again.
    fs::remove(out);
    auto gone = commands::export_document("a.md", "x");
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error(), "No output folder configured (Settings > Output folder)");
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(SessionCommandsTest, ExportWritesSafeNamesInsideTheFolder) {
    auto const out = home() / "out";
    fs::create_directories(out);
    ASSERT_TRUE(storage::write_config_string("outputFolder", out.string()));
    struct Case {
        const char* name;
        const char* want; // nullptr: refused
    };
    // Separators and colons become dashes and leading dots are dropped: "../../etc/passwd" turns
    // into "..-..-etc-passwd" and then "-..-etc-passwd". Spaces stay. "..." has nothing left after
    // that and is refused like an empty name.
    const Case kCases[] = {
        {"quietpad-day-2026-01-01-session-01.md", "quietpad-day-2026-01-01-session-01.md"},
        {"../../etc/passwd", "-..-etc-passwd"},
        {"a\\b:c d.md", "a-b-c d.md"},
        {".hidden.md", "hidden.md"},
        {"...", nullptr},
        {"", nullptr},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.name);
        auto written = commands::export_document(c.name, "# Doc\n");
        if (c.want == nullptr) {
            ASSERT_FALSE(written);
            EXPECT_EQ(written.error(), "Invalid export filename");
            // A refused name has no path to compare, so the checks below are skipped for it.
            continue;
        }
        ASSERT_TRUE(written) << written.error();
        // The full path is returned, so the caller learns the name really used, which can differ
        // from the one asked for.
        EXPECT_EQ(*written, (out / c.want).string());
        EXPECT_EQ(read(out / c.want), "# Doc\n");
    }
    // Exporting under a name that exists replaces the file; no numbered copy is made.
    ASSERT_TRUE(commands::export_document("same.md", "first"));
    ASSERT_TRUE(commands::export_document("same.md", "second"));
    EXPECT_EQ(read(out / "same.md"), "second");
}

} // namespace quietpad
