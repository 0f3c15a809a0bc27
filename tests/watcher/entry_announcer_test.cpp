// The announcer of new entries against the real writers: the executable's tool modes started by a
// real commit's hook and by hand, the in-process manual capture, and files that are no entries.
#include "capture/capture_fixture.h"
#include "capture/git_hook.h"
#include "capture/manual_capture.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "storage/data_root.h"
#include "storage/sessions.h"
#include "storage/settings.h"
#include "watcher/entry_announcer.h"

#include <algorithm>
#include <mutex>

namespace quietpad {
namespace {

/// One capture event as the page would receive it.
struct Event {
    std::string kind, detail, project;
    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Event& e) {
    return out << "{" << e.kind << ", " << e.detail << ", " << e.project << "}";
}

class EntryAnnouncerTest : public testing::CaptureTest {
protected:
    void SetUp() override {
        CaptureTest::SetUp();
        m_repo = make_repo("api");
        configure(server.base_url(), {m_repo});
        m_app.state.watched_folders.with([&](auto& list) { list = {m_repo}; });
        m_app.emit = [this](const std::string& name, const OrderedJson& payload) {
            std::lock_guard lock(m_mutex);
            if (name != state::kCaptureEvent)
                m_faults.push_back("event named " + name);
            m_events.push_back({payload["kind"].get<std::string>(),
                                payload["detail"].get<std::string>(),
                                payload["project"].get<std::string>()});
        };
        auto started = m_announcer.restart();
        ASSERT_TRUE(started) << started.error();
    }

    void TearDown() override {
        m_announcer.stop();
        for (auto const& fault : m_faults)
            ADD_FAILURE() << fault;
        CaptureTest::TearDown();
    }

    std::vector<Event> events() const {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

    bool wait_for_events(std::size_t count) const {
        return testing::wait_until([&] { return events().size() >= count; });
    }

    /// Writes an entry as another program would and waits for its event: every change made
    /// before it has been looked at by then, so an event not seen now was not sent. The marker's
    /// event is taken off the list.
    void settle() {
        std::string const title = "marker " + std::to_string(m_markers++);
        write_todays_entry("api", "note", title);
        ASSERT_TRUE(testing::wait_until([&] {
            auto const all = events();
            return !all.empty() && all.back().detail == title;
        })) << "no event for "
            << title;
        std::lock_guard lock(m_mutex);
        m_events.pop_back();
    }

    /// An entry of today's first session written through the storage, not a capture of the app.
    fs::path write_todays_entry(const std::string& project, const std::string& tag,
                                const std::string& title) const {
        auto const session = storage::create_session(storage::data_root().value(), project);
        EXPECT_TRUE(session) << session.error();
        auto const entry = storage::write_entry(
            storage::data_root().value(), storage::settings::machine_id().value(),
            {project, session->date, session->session_id, {tag, title, "summary"}, std::nullopt});
        EXPECT_TRUE(entry) << entry.error();
        return entry->markdown_path;
    }

    fs::path todays_session(const std::string& project) const {
        return default_root() / project / platform::local_date(std::chrono::system_clock::now()) /
               "session-01";
    }

    fs::path m_repo;
    state::Application m_app;
    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
    std::vector<std::string> m_faults;
    int m_markers = 0;
    // Last: stopped before the state it reports to goes.
    watcher::EntryAnnouncer m_announcer{m_app};
};

TEST(EntrySpot, OnlyEntryFilesOfASessionFolderCount) {
    struct Case {
        const char* path;
        bool entry;
    };
    constexpr Case kCases[] = {
        {"/data/api/2025-03-04/session-01/entry-001-bugfix.md", true},
        {"/data/api/2025-03-04/session-02/entry-010-note.md", true},
        {"/data/api/2025-03-04/session-01/entry-001-bugfix.md.tmp-42-a1b2c3d4", false},
        {"/data/api/2025-03-04/session-01/screenshot-001.png", false},
        {"/data/api/2025-03-04/session-01/notes.md", false},
        {"/data/api/2025-03-04/drafts/entry-001-note.md", false},
        {"/data/api/2025-13-40/session-01/entry-001-note.md", false},
        {"/data/api/2025-03-04/session-01/deeper/entry-001-note.md", false},
        {"/data/api/entry-001-note.md", false},
        {"/elsewhere/api/2025-03-04/session-01/entry-001-note.md", false},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.path);
        auto const spot = watcher::entry_spot("/data", c.path);
        ASSERT_EQ(spot.has_value(), c.entry);
        if (spot) {
            EXPECT_EQ(spot->project, "api");
            EXPECT_EQ(spot->date, "2025-03-04");
        }
    }
    EXPECT_EQ(watcher::entry_event_kind("bugfix"), "bugfix");
    EXPECT_EQ(watcher::entry_event_kind("Bugfix"), "update");
    EXPECT_EQ(watcher::entry_event_kind(""), "update");
}

// Both hooks' programs run as processes of their own; each entry they write shows up once, with
// the drafted tag as kind and the title as detail.
TEST_F(EntryAnnouncerTest, EntriesOfTheToolProcessesAreAnnouncedOnceEach) {
    server.push_reply(draft_reply("bugfix", "ls cannot find x", "s"));
    testing::ProcessOptions options;
    options.env = home_env();
    options.cwd = m_repo;
    auto const shell = testing::run_process(
        {testing::quietpad_exe().string(), "--qtpd-shell-error", "ls x", "2"}, options);
    ASSERT_EQ(shell.exit_code, 0) << shell.err;
    ASSERT_TRUE(wait_for_events(1));

    server.push_reply(draft_reply("feature", "Add the parser", "s"));
    ASSERT_TRUE(capture::install_git_hook(m_repo, testing::quietpad_exe()));
    write(m_repo / "parser.c", "int parse(void);\n");
    git(m_repo, {"add", "parser.c"});
    git(m_repo, {"commit", "-q", "-m", "Add the parser"});
    ASSERT_TRUE(wait_for_events(2));

    settle();
    EXPECT_EQ(events(), (std::vector<Event>{{"bugfix", "ls cannot find x", "api"},
                                            {"feature", "Add the parser", "api"}}));
    EXPECT_EQ(entries("api").size(), 2u + 1u); // the marker's too
}

// The manual capture records its own event; the file it wrote is not announced a second time,
// however early the announcer sees it.
TEST_F(EntryAnnouncerTest, AnEntryOfTheManualCaptureIsAnnouncedOnce) {
    configure("", {m_repo}); // drafted without a model: at once
    for (int i = 0; i < 5; ++i) {
        auto const written =
            capture::manual_capture(m_app.state, m_app.emit, "api", "note " + std::to_string(i));
        ASSERT_TRUE(written) << written.error();
    }
    settle();
    std::vector<Event> want;
    for (int i = 0; i < 5; ++i)
        want.push_back({"manual", "note " + std::to_string(i), "api"});
    EXPECT_EQ(events(), want);
}

// Files that are not new entries of today: a writer's temporary file, another day's entry,
// an entry moved in place by an edit (the header keeps its timestamp), one that was there
// before watching began. A new entry with a tag of its own shows as "update".
TEST_F(EntryAnnouncerTest, WhatIsNoNewEntryOfTodayIsNotAnnounced) {
    m_announcer.stop();
    auto const before = write_todays_entry("api", "bugfix", "written before");
    ASSERT_TRUE(m_announcer.restart());
    EXPECT_EQ(m_announcer.root(), default_root());

    auto const session = todays_session("api");
    write(session / "entry-050-note.md.tmp-4242-abcdefgh",
          storage::format_entry("entry-050-note", "2025-01-01T10:00:00+00:00", "note", "temp",
                                std::nullopt, "x"));
    auto const old_day = default_root() / "api" / "2020-01-02" / "session-01";
    fs::create_directories(old_day);
    ASSERT_TRUE(platform::create_new_file(old_day / "entry-001-note.md",
                                          storage::format_entry("entry-001-note",
                                                                "2020-01-02T10:00:00+00:00", "note",
                                                                "old day", std::nullopt, "x")));
    auto const text = read(before);
    ASSERT_TRUE(platform::write_file_atomic(before, text + "edited\n"));

    auto const odd = write_todays_entry("web", "chore", "tagged by hand");
    ASSERT_TRUE(wait_for_events(1));
    settle();
    EXPECT_EQ(events(), (std::vector<Event>{{"update", "tagged by hand", "web"}}));
    EXPECT_TRUE(fs::exists(odd));
}

// An entry may be written at any moment while the announcer starts: after it has listed the
// entries already there but before its watch runs, or while the watch is just starting. Each such
// entry is announced once; the one there before is not.
TEST_F(EntryAnnouncerTest, AnEntryWrittenWhileWatchingStartsIsAnnouncedOnce) {
    m_announcer.stop();
    write_todays_entry("api", "bugfix", "there before");
    watcher::RestartSteps steps;
    steps.listed = [&] { write_todays_entry("api", "note", "before the watch"); };
    steps.watching = [&] { write_todays_entry("web", "decision", "as the watch started"); };
    watcher::EntryAnnouncer starting(m_app, std::move(steps));
    auto const started = starting.restart();
    ASSERT_TRUE(started) << started.error();

    ASSERT_TRUE(wait_for_events(2));
    settle();
    auto seen = events();
    // The second listing and the watch may each get to the second entry first.
    std::sort(seen.begin(), seen.end(),
              [](const Event& a, const Event& b) { return a.detail < b.detail; });
    EXPECT_EQ(seen, (std::vector<Event>{{"decision", "as the watch started", "web"},
                                        {"note", "before the watch", "api"}}));
}

// After the data root moves, entries are announced from the new root only; the projects moved
// along with it are not news.
TEST_F(EntryAnnouncerTest, FollowsTheDataRootWhenRestarted) {
    m_announcer.stop();
    write_todays_entry("api", "note", "moved along");
    auto const old_root = default_root();
    auto const new_root = home() / "elsewhere";
    fs::create_directories(new_root);
    ASSERT_TRUE(storage::relocate_project_dirs(old_root, new_root));
    ASSERT_TRUE(storage::set_data_root_setting(new_root));
    auto const restarted = m_announcer.restart();
    ASSERT_TRUE(restarted) << restarted.error();
    EXPECT_EQ(m_announcer.root(), new_root);

    ASSERT_TRUE(storage::set_data_root_setting(old_root));
    write_todays_entry("api", "note", "in the old root");
    ASSERT_TRUE(storage::set_data_root_setting(new_root));
    write_todays_entry("api", "decision", "in the new root");
    ASSERT_TRUE(wait_for_events(1));
    settle();
    EXPECT_EQ(events(), (std::vector<Event>{{"decision", "in the new root", "api"}}));
}

} // namespace
} // namespace quietpad
