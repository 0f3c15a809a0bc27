#include "log/index.h"
#include "log/query.h"
#include "log/scan.h"
#include "log/watch_link.h"
#include "platform/files.h"
#include "storage/config.h"
#include "support/temp_home.h"
#include "watcher/index_watch.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace quietpad {

namespace fs = std::filesystem;

namespace {

std::string entry_text(const std::string& id, const std::string& title) {
    return "---\nid: " + id + "\ntimestamp: 2026-01-01T10:00:00+00:00\ntag: note\ntitle: " + title +
           "\n---\n\nb\n";
}

std::vector<std::string> titles_of(const std::vector<storage::SearchHit>& hits) {
    std::vector<std::string> out;
    for (auto const& hit : hits)
        out.push_back(hit.date + " " + hit.entry.title);
    return out;
}

// More days than the check reads entry files for, so that an old entry edited in place shows in
// no folder's time: only the watch sees it.
constexpr int kDays = 20;

std::string date_of(int day) {
    char date[16];
    std::snprintf(date, sizeof date, "2025-01-%02d", day);
    return date;
}

} // namespace

class IndexWatchTest : public testing::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        root = home() / "data";
        ASSERT_TRUE(storage::write_config(Json{{"dataRoot", root.string()}}));
        for (int day = 1; day <= kDays; ++day)
            put(date_of(day), "needle " + std::to_string(day));
    }

public:
    void put(const std::string& date, const std::string& title) const {
        write(root / "p" / date / "session-01" / "entry-001-note.md",
              entry_text("entry-001-note", title));
    }

    void put_file(const fs::path& path, const std::string& text) const { write(path, text); }

protected:
    fs::path index_file() const { return log::index_file_for(root).value(); }

    std::unique_ptr<watcher::IndexWatch> start_watch() const {
        auto watch = watcher::IndexWatch::start(root, log::watch_socket_for(index_file()));
        EXPECT_TRUE(watch && watch->wait_listening());
        return watch;
    }

    /// The index's answer, which must be the scan's. The folders are trusted at once (no racy
    /// window), so that what is found is what the watch or the folders' times tell, not a second
    /// read of days written just now.
    std::vector<std::string> found(const std::string& query) const {
        auto index = log::LogIndex::open(index_file(), root);
        EXPECT_TRUE(index) << index.error();
        if (!index)
            return {};
        index->set_racy_window(std::chrono::nanoseconds(0));
        log::RefreshPace pace;
        if (direct) {
            pace.ask_watch = [this](const fs::path& asked_root, const log::WatchQuestion& q) {
                EXPECT_EQ(asked_root, root);
                return direct->ask(q);
            };
        }
        auto const refreshed = index->refresh("p", pace);
        EXPECT_TRUE(refreshed) << refreshed.error();
        auto const indexed = index->search("p", log::fold_query(query).value(), 100);
        auto const scanned = log::scan_search("p", query);
        EXPECT_TRUE(indexed) << indexed.error();
        EXPECT_TRUE(scanned) << scanned.error();
        auto const out = indexed ? titles_of(*indexed) : std::vector<std::string>{};
        EXPECT_EQ(out, scanned ? titles_of(*scanned) : std::vector<std::string>{});
        return out;
    }

public:
    fs::path root;
    /// When set, searches ask this watch directly, as those of the desktop process do.
    const watcher::IndexWatch* direct = nullptr;

    void sees_what_the_watch_saw(bool ask_directly);
};

// With the watch running, every change is found by the next search, and the index caught up with
// the watch reads only the days it names: an old entry edited in place, which no folder's time
// shows, is found all the same.
void IndexWatchTest::sees_what_the_watch_saw(bool ask_directly) {
    struct Case {
        const char* note;
        std::function<void(IndexWatchTest&)> change;
        std::vector<std::string> want;
    };
    const Case kCases[] = {
        {"an old entry edited in place",
         [](IndexWatchTest& t) {
             std::fstream text(t.root / "p/2025-01-02/session-01/entry-001-note.md",
                               std::ios::in | std::ios::out);
             std::string const all((std::istreambuf_iterator<char>(text)), {});
             text.seekp(static_cast<std::streamoff>(all.find("needle 2")));
             text << "marked 2";
         },
         {"2025-01-02 marked 2"}},
        {"an entry added by hand to an old session",
         [](IndexWatchTest& t) {
             t.put_file(t.root / "p/2025-01-03/session-01/entry-002-note.md",
                        entry_text("entry-002-note", "marked new"));
         },
         {"2025-01-03 marked new"}},
        {"a new session on an old day, its entry written at once",
         [](IndexWatchTest& t) {
             t.put_file(t.root / "p/2025-01-04/session-02/entry-001-note.md",
                        entry_text("entry-001-note", "marked session"));
         },
         {"2025-01-04 marked session"}},
        {"an old day deleted",
         [](IndexWatchTest& t) { fs::remove_all(t.root / "p/2025-01-05"); },
         {}},
        {"the project folder replaced",
         [](IndexWatchTest& t) {
             fs::rename(t.root / "p", t.root / "old-p");
             t.put("2025-01-06", "marked again");
         },
         {"2025-01-06 marked again"}},
    };
    auto const watch = start_watch();
    if (ask_directly) {
        // Nothing reaches the socket any more: what the searches learn, they learn directly.
        fs::remove(log::watch_socket_for(index_file()));
        direct = watch.get();
    }
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(found("marked"), std::vector<std::string>{});
        c.change(*this);
        EXPECT_EQ(found("marked"), c.want);
        // The next case starts from a whole project again.
        for (auto const& leftover : {"p", "old-p"})
            fs::remove_all(root / leftover);
        for (int day = 1; day <= kDays; ++day)
            put(date_of(day), "needle " + std::to_string(day));
        EXPECT_EQ(found("needle").size(), static_cast<std::size_t>(kDays));
    }
}

TEST_F(IndexWatchTest, TheNextSearchSeesWhatTheWatchSaw) {
    sees_what_the_watch_saw(false);
}

TEST_F(IndexWatchTest, ASearchOfTheDesktopAsksItsWatchDirectly) {
    sees_what_the_watch_saw(true);
}

// Without a watch, or with a new one, the search checks every folder: what changed while no watch
// was running is still found.
TEST_F(IndexWatchTest, ASearchWithoutTheWatchChecksEveryFolder) {
    {
        auto const watch = start_watch();
        EXPECT_EQ(found("marked"), std::vector<std::string>{});
    }
    write(root / "p/2025-01-03/session-01/entry-002-note.md",
          entry_text("entry-002-note", "marked while none watched"));
    EXPECT_EQ(found("marked"), std::vector<std::string>{"2025-01-03 marked while none watched"});

    fs::remove(root / "p/2025-01-03/session-01/entry-002-note.md");
    auto const watch = start_watch();
    EXPECT_EQ(found("marked"), std::vector<std::string>{});
}

// Many days changed at once (a sync, a `git pull`) are read again a batch at a time when each
// search may spend only so long: every search goes on where the last one stopped, and the index
// is whole after a few.
TEST_F(IndexWatchTest, ALongCatchUpGoesOnWhereItStopped) {
    auto const watch = start_watch();
    EXPECT_EQ(found("marked").size(), 0u);
    for (int day = 1; day <= kDays; ++day) {
        put(date_of(day), "marked " + std::to_string(day));
        put("2025-02-" + date_of(day).substr(8), "marked later " + std::to_string(day));
    }
    auto index = log::LogIndex::open(index_file(), root).value();
    index.set_racy_window(std::chrono::nanoseconds(0));
    int searches = 1;
    // A deadline passed already: each search reads one batch of days and stops.
    while (!index.refresh("p", std::chrono::steady_clock::now()).value())
        ASSERT_LT(++searches, 2 * kDays) << "the catch-up does not advance";
    EXPECT_GT(searches, 1);
    EXPECT_EQ(found("marked").size(), static_cast<std::size_t>(2 * kDays));
}

// The question and the answer survive their trip, and a malformed one is refused.
TEST(WatchLinkTest, QuestionsAndAnswersRoundTrip) {
    log::WatchQuestion const question{"my project", 7, 42};
    auto const asked = log::parse_question(log::format_question(question));
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->project, "my project");
    EXPECT_EQ(asked->epoch, 7u);
    EXPECT_EQ(asked->seq, 42u);
    log::WatchAnswer const answer{9, 50, true, {{"2025-01-02", 48}, {"2025-01-01", 12}}};
    auto const answered = log::parse_answer(log::format_answer(answer));
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->epoch, 9u);
    EXPECT_EQ(answered->seq, 50u);
    EXPECT_TRUE(answered->since_question);
    EXPECT_EQ(answered->days, answer.days);

    for (std::string_view const bad :
         {"", "quietpad-index-watch 1 7 42 p", "quietpad-index-watch 1 x 42 p\n",
          "quietpad-index-watch 1 7 42 \n", "other 1 7 42 p\n"})
        EXPECT_FALSE(log::parse_question(bad)) << bad;
    for (std::string_view const bad : {"", "9 50 since\n", "9 50 maybe\n\n", "9 since\n\n",
                                       "9 50 since\n2025-01-02\n\n", "9 50 all\n2025-01-02 x\n\n"})
        EXPECT_FALSE(log::parse_answer(bad)) << bad;
}

} // namespace quietpad
