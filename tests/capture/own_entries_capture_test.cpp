// The pipeline's own-entries step (CaptureSpec::own_entries, state::OwnEntries) against the real
// announcer of new entries: an entry written by a capture of this process is left to the
// capture's own event, an entry of anyone else is announced, and the registration of a write
// ends with the write, also when the write fails.
#include "capture/capture_fixture.h"
#include "capture/pipeline.h"
#include "platform/clock.h"
#include "state/application.h"
#include "storage/sessions.h"
#include "watcher/entry_announcer.h"

#include <algorithm>
#include <mutex>

namespace quietpad {
namespace {

/// One capture event as the page would receive it.
struct Event {
    std::string kind, detail;
    bool operator==(const Event&) const = default;
    bool operator<(const Event& other) const {
        return std::tie(kind, detail) < std::tie(other.kind, other.detail);
    }
};

std::ostream& operator<<(std::ostream& out, const Event& e) {
    return out << "{" << e.kind << ", " << e.detail << "}";
}

class OwnEntriesCaptureTest : public testing::CaptureTest {
protected:
    void SetUp() override {
        CaptureTest::SetUp();
        m_repo = make_repo("api");
        configure("", {m_repo});
        m_app.state.watched_folders.with([&](auto& list) { list = {m_repo}; });
        m_app.emit = [this](const std::string&, const OrderedJson& payload) {
            std::lock_guard lock(m_mutex);
            m_events.push_back(
                {payload["kind"].get<std::string>(), payload["detail"].get<std::string>()});
        };
        auto started = m_announcer.restart();
        ASSERT_TRUE(started) << started.error();
    }

    void TearDown() override {
        m_announcer.stop();
        CaptureTest::TearDown();
    }

    std::vector<Event> events() const {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

    /// A capture of the note, logged as typed; with `own` set it registers its entry there and
    /// records its own "manual" event, as the window's captures do.
    /// One capture with the settings as they stand now.
    static Result<storage::SessionEntry> run(capture::CaptureSpec spec) {
        auto settings = storage::Settings::read();
        return capture::run_capture(settings, std::move(spec));
    }
    capture::CaptureSpec spec(const std::string& note, state::OwnEntries* own) {
        capture::CaptureSpec spec;
        spec.locate = [this]() -> Result<fs::path> { return m_repo; };
        spec.note = [note](const fs::path&) -> Result<std::string> { return note; };
        spec.diff = capture::DiffSource::None;
        spec.drafting = capture::Drafting::Verbatim;
        spec.own_entries = own;
        if (own)
            spec.after = [this](const capture::Captured& captured) {
                state::record_event(m_app.state, m_app.emit, "manual", captured.note,
                                    captured.project);
            };
        return spec;
    }

    /// Waits for the event of a foreign marker entry: every file written before it has been
    /// looked at by then, so an event not seen now was not sent. The marker's event is dropped.
    void settle() {
        std::string const title = "marker " + std::to_string(m_markers++);
        auto const written = run(spec(title, nullptr));
        ASSERT_TRUE(written) << written.error();
        ASSERT_TRUE(testing::wait_until([&] {
            auto const all = events();
            return std::find(all.begin(), all.end(), Event{"note", title}) != all.end();
        })) << "no event for "
            << title;
        std::lock_guard lock(m_mutex);
        std::erase(m_events, Event{"note", title});
    }

    fs::path m_repo;
    state::Application m_app;
    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
    int m_markers = 0;
    // Last: stopped before the state it reports to goes.
    watcher::EntryAnnouncer m_announcer{m_app};
};

// Entries of this process's captures, however soon the announcer sees them, bring only the
// capture's own event; the same capture without the registration is a foreign writer's and is
// announced, with the entry's tag as kind.
TEST_F(OwnEntriesCaptureTest, AnOwnEntryIsLeftToItsCaptureAndAForeignOneIsAnnounced) {
    std::vector<Event> want;
    for (int i = 0; i < 5; ++i) {
        std::string const own = "own " + std::to_string(i);
        auto const mine = run(spec(own, &m_app.state.own_entries));
        ASSERT_TRUE(mine) << mine.error();
        want.push_back({"manual", own});

        std::string const foreign = "foreign " + std::to_string(i);
        auto const theirs = run(spec(foreign, nullptr));
        ASSERT_TRUE(theirs) << theirs.error();
        want.push_back({"note", foreign});
    }
    settle();
    auto seen = events();
    // Own events are sent at once, the announcer's from its thread.
    std::sort(seen.begin(), seen.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(seen, want);
    EXPECT_EQ(m_app.state.own_entries.writes_under_way(), 0u);
}

// However the capture ends, no write stays registered: one left behind would hold every entry
// of other processes back for the announcer's whole patience.
TEST_F(OwnEntriesCaptureTest, TheRegistrationEndsWithTheWriteAlsoOnFailure) {
    std::string const today = platform::local_date(std::chrono::system_clock::now());
    // A file where the session's folder should be: the entry's write fails.
    auto const blocked = default_root() / "api" / today / "session-09";
    fs::create_directories(blocked.parent_path());
    write(blocked, "not a folder\n");

    struct Case {
        const char* name;
        std::function<Result<storage::SessionRef>(const fs::path&, const std::string&)> session;
        bool written;
    };
    std::vector<Case> const cases = {
        {"written", {}, true},
        {"no session",
         [](const fs::path&, const std::string&) -> Result<storage::SessionRef> {
             return fail("no session");
         },
         false},
        {"write failed",
         [&](const fs::path&, const std::string&) -> Result<storage::SessionRef> {
             return storage::SessionRef{today, "session-09"};
         },
         false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = spec(c.name, &m_app.state.own_entries);
        s.session = c.session;
        auto const result = run(std::move(s));
        EXPECT_EQ(result.has_value(), c.written);
        EXPECT_EQ(m_app.state.own_entries.writes_under_way(), 0u);
    }
    settle();
    EXPECT_EQ(events(), (std::vector<Event>{{"manual", "written"}}));
}

} // namespace
} // namespace quietpad
