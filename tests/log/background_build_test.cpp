#include "log/background_build.h"
#include "log/index.h"
#include "log/scan.h"
#include "log/search.h"
#include "log/sqlite.h"
#include "storage/config.h"
#include "support/temp_home.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace quietpad {

namespace fs = std::filesystem;

namespace {

using Keys = std::vector<std::string>;

Keys keys_of(const std::vector<storage::SearchHit>& hits) {
    Keys out;
    for (auto const& hit : hits)
        out.push_back(hit.date + " " + hit.session_id + " " + hit.entry.id + " " + hit.entry.title);
    return out;
}

std::string date_of(int day) {
    char date[32];
    std::snprintf(date, sizeof date, "2025-%02d-%02d", 1 + day / 28, 1 + day % 28);
    return date;
}

// What the searches below ask: words every day holds, one day's word, one old day's word, a word
// nowhere, and a letter (the index of characters).
const char* const kQueries[] = {"build", "day-7-only", "day-70-only", "nowhere-at-all", "e"};

} // namespace

class BackgroundBuildTest : public testing::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        root = home() / "data";
        ASSERT_TRUE(
            storage::write_config(Json{{"dataRoot", root.string()}, {"machineId", "here"}}));
        // 90 days of project "p", two sessions a day, three entries a session; a second project
        // of a few days, so the build goes through more than one.
        for (int d = 0; d < 90; ++d)
            write_day("p", d);
        for (int d = 0; d < 5; ++d)
            write_day("q", d);
    }

    void write_day(const std::string& project, int day) const {
        std::string const date = date_of(day);
        for (int s : {1, 2}) {
            for (int e = 1; e <= 3; ++e) {
                std::string const id = "entry-" + std::to_string(e) + "-note";
                std::string const title =
                    "build step " + std::to_string(e) + " day-" + std::to_string(day) + "-only";
                write(root / project / date / ("session-" + std::to_string(s)) / (id + ".md"),
                      "---\nid: " + id + "\ntimestamp: 2025-01-01T10:00:00+00:00\ntag: note\n" +
                          "title: " + title + "\n---\n\nthe release went well\n");
            }
        }
    }

    std::unique_ptr<log::BackgroundBuild> start_build(const fs::path& root) {
        log::BackgroundBuild::Options options;
        // The files were written just now; trusting their times at once lets the build store
        // every day as read (see LogIndex::set_racy_window).
        options.racy_window = std::chrono::nanoseconds(0);
        // Each batch as soon as no search runs: the tests search between batches.
        options.quiet = std::chrono::nanoseconds(0);
        return log::BackgroundBuild::start(root, gate, std::move(options));
    }

    /// The search and the scan give the same entries in the same order, for every query.
    void expect_search_as_scan(const std::string& project) {
        for (auto const* query : kQueries) {
            SCOPED_TRACE(std::string("query \"") + query + "\" in " + project);
            auto const searched = searcher.search(project, query);
            auto const scanned = log::scan_search(project, query);
            ASSERT_TRUE(searched) << searched.error();
            ASSERT_TRUE(scanned) << scanned.error();
            EXPECT_EQ(keys_of(*searched), keys_of(*scanned));
        }
    }

    /// How many days of the project the index holds.
    std::int64_t indexed_days() const {
        auto db = log::Database::open(log::index_file_for(root).value(), 2000);
        EXPECT_TRUE(db) << db.error();
        auto rows = db->prepare("SELECT count(*) FROM days");
        if (!rows)
            return -1; // no table yet: nothing indexed
        auto const step = rows->step();
        return step && *step ? rows->integer(0) : -1;
    }

    fs::path root;
    /// The process's searches and its builds take turns here, as in the desktop.
    log::BuildGate gate;
    log::Searcher searcher{&gate};
};

// While a build runs (held here, so that it stays in the middle), a search reads into the index
// only as many days as one batch holds; with more to read it answers from the files, as the scan
// does, and leaves the building to the build.
TEST_F(BackgroundBuildTest, ASearchDuringTheBuildAnswersAsTheScanAndDoesNotBuild) {
    log::remove_index_file(log::index_file_for(root).value());
    {
        log::BuildHold const hold(gate);
        auto const build = start_build(root);
        ASSERT_TRUE(build);
        EXPECT_TRUE(gate.running());
        expect_search_as_scan("p");
        expect_search_as_scan("q");
        // "q" has fewer days than a batch: the search read them itself; "p" it left alone.
        EXPECT_EQ(indexed_days(), 5);
    }
    EXPECT_FALSE(gate.running());
}

// A log partly indexed when the build starts (days added since the index was last built): a
// search reads the few new days itself and answers from the index; with more new days than a
// batch it answers from the files. Either way its hits are the scan's.
TEST_F(BackgroundBuildTest, APartlyIndexedLogIsAnsweredAsTheScanDoes) {
    log::remove_index_file(log::index_file_for(root).value());
    {
        auto const build = start_build(root);
        ASSERT_TRUE(build);
        ASSERT_TRUE(build->wait_done());
    }
    struct Case {
        int new_days;
        std::int64_t indexed_after;
    };
    // 95 days indexed; then 3 more (read by the search), then 30 more (left to the build).
    int next_day = 90;
    for (auto const& c : {Case{3, 98}, Case{30, 98}}) {
        SCOPED_TRACE(std::to_string(c.new_days) + " new days");
        for (int d = 0; d < c.new_days; ++d)
            write_day("p", next_day++);
        log::BuildHold const hold(gate);
        auto const build = start_build(root);
        ASSERT_TRUE(build);
        expect_search_as_scan("p");
        EXPECT_EQ(indexed_days(), c.indexed_after);
    }
}

// Searches while the build goes on at its own pace, each between two of its batches: every answer
// is the scan's, whatever part of the log the index holds at that moment.
TEST_F(BackgroundBuildTest, SearchesWhileTheBuildGoesOnAnswerAsTheScan) {
    log::remove_index_file(log::index_file_for(root).value());
    auto const build = start_build(root);
    ASSERT_TRUE(build);
    for (int i = 0; i < 20 && !HasFailure(); ++i)
        expect_search_as_scan("p");
    EXPECT_TRUE(build->wait_done());
    expect_search_as_scan("p");
}

// Once the build is through, the next search answers from the index: an old entry edited inside
// its file (same size, same time, so no check of the folders can see it) is still found by its
// old title and not by its new one, which only reading the files would find.
TEST_F(BackgroundBuildTest, AfterTheBuildTheNextSearchUsesTheIndex) {
    log::remove_index_file(log::index_file_for(root).value());
    {
        auto const build = start_build(root);
        ASSERT_TRUE(build);
        ASSERT_TRUE(build->wait_done());
    }
    EXPECT_EQ(indexed_days(), 95);

    fs::path const file = root / "p" / date_of(70) / "session-1" / "entry-1-note.md";
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    std::string text = read(file);
    auto const at = text.find("day-70-only");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 11, "day-70-edit");
    write(file, text);
    timespec const times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);

    auto const old_title = searcher.search("p", "day-70-only");
    ASSERT_TRUE(old_title) << old_title.error();
    EXPECT_EQ(old_title->size(), 6U);
    auto const new_title = searcher.search("p", "day-70-edit");
    ASSERT_TRUE(new_title) << new_title.error();
    EXPECT_TRUE(new_title->empty());
    // The files say otherwise: the answers above came from the index.
    auto const scanned = log::scan_search("p", "day-70-edit");
    ASSERT_TRUE(scanned) << scanned.error();
    EXPECT_EQ(scanned->size(), 1U);
}

// A build stopped in the middle leaves an index the next search can use; a build of a root without
// projects makes no index file at all.
TEST_F(BackgroundBuildTest, AStoppedBuildLeavesAUsableIndexAndAnEmptyRootGetsNone) {
    log::remove_index_file(log::index_file_for(root).value());
    {
        log::BuildHold const hold(gate);
        auto const build = start_build(root);
        ASSERT_TRUE(build);
    }
    EXPECT_FALSE(gate.running());
    auto const hits = log::index_search("p", "day-7-only");
    ASSERT_TRUE(hits) << hits.error();
    EXPECT_EQ(hits->size(), 6U);

    fs::path const empty = home() / "empty-root";
    fs::create_directories(empty);
    fs::path const file = log::index_file_for(empty).value();
    {
        auto const build = start_build(empty);
        ASSERT_TRUE(build);
        EXPECT_TRUE(build->wait_done());
    }
    EXPECT_FALSE(fs::exists(file));
}

} // namespace quietpad
