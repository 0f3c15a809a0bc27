/*
 * Drives the desktop core without a window, against a temporary home that holds one git
 * repository. The core posts jobs to a queue, and the test's own thread runs them while it waits
 * for an event. Each sink call is recorded with its payload and thread, so a test can check both
 * what arrived and where. A test picks its timing, builds the core and starts it before it causes
 * the change it looks for.
 */
#include "desktop/core.h"
#include "desktop/main_queue.h"
#include "soak/claude_log.h"
#include "storage/config.h"
#include "storage/projects.h"
#include "support/process.h"
#include "support/temp_home.h"

#include <cctype>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quietpad {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct Event {
    std::string name;
    OrderedJson payload;
    std::thread::id thread;
};

} // namespace

class CoreTest : public testing::TempHome {
protected:
    // A failed assertion here skips the test body, but GoogleTest still runs TearDown, which copes
    // with a core that was not made.
    void SetUp() override {
        TempHome::SetUp();
        // canonical() needs an existing path, so only the home is resolved and the new folders are
        // appended. The last one, "api", is the project name the tests expect.
        repo = fs::canonical(home()) / "code" / "api";
        fs::create_directories(repo);
        auto const init = testing::run_process({"git", "init", "-q", repo.string()});
        ASSERT_EQ(init.exit_code, 0) << init.err;
        ASSERT_TRUE(storage::write_config(Json{{"dataRoot", (home() / "data").string()}}));
        ASSERT_TRUE(storage::save_config({repo}));
    }
    // The core goes first so that it can post nothing more; the jobs it left then run while the
    // queue and `events` still exist.
    void TearDown() override {
        core.reset();
        main.run_pending();
        TempHome::TearDown();
    }

    void make_core(desktop::CoreTiming timing = {}) {
        core = std::make_unique<desktop::Core>(
            [this](const std::string& name, const OrderedJson& payload) {
                // No lock guards `events`: this relies on the sink being called on the thread that
                // runs the queue.
                events.push_back({name, payload, std::this_thread::get_id()});
            },
            main.poster(), timing);
    }

    /// Runs the main queue until an event of `kind` came; its payload, or none after a while.
    std::optional<Event> wait_for(const std::string& kind) {
        std::optional<Event> found;
        main.run_until(
            [&] {
                // The whole list is scanned on every check, so an event recorded before the wait
                // also counts, and the latest match wins. It is copied out because a later
                // push_back may move the elements.
                for (auto const& event : events) {
                    if (event.payload.value("kind", "") == kind)
                        found = event;
                }
                return found.has_value();
            },
            20s);
        return found;
    }

    fs::path repo;
    testing::MainQueue main;
    std::vector<Event> events;
    std::unique_ptr<desktop::Core> core;
};

TEST_F(CoreTest, WatchesTheSavedFoldersAndSendsCaptureEventsOnTheMainThread) {
    desktop::CoreTiming timing;
    timing.agent_poll_on_timer = false;
    make_core(timing);
    ASSERT_TRUE(core->start());
    EXPECT_TRUE(core->watching());
    auto const watched = core->dispatcher().call("get_watched_folders", OrderedJson::object());
    ASSERT_TRUE(watched);
    ASSERT_EQ(watched->size(), 1U);
    EXPECT_EQ((*watched)[0]["name"], "api");

    write(repo / "src" / "main.cpp", "int main() {}\n");
    auto const event = wait_for("file-change");
    ASSERT_TRUE(event) << "no file change reached the sink";
    EXPECT_EQ(event->name, "qtpd://capture");
    EXPECT_EQ(event->payload["project"], "api");
    EXPECT_EQ(event->thread, std::this_thread::get_id());

    core->stop();
    EXPECT_FALSE(core->watching());
    // Stopped is stopped: a second stop, and the destructor's, do nothing more.
    core->stop();
    core->stop_watching();
    ASSERT_TRUE(core->start_watching());
    EXPECT_TRUE(core->watching());
}

TEST_F(CoreTest, PollsTheAgentsOnItsOwnTimer) {
    desktop::CoreTiming timing;
    // Rounds 50 ms apart leave room for some 400 within the 20 s limit of wait_for.
    timing.first_agent_poll = 10ms;
    timing.agent_poll_every = 50ms;
    make_core(timing);
    // Set before the start, so that the first round already finds the source chosen.
    ASSERT_TRUE(core->dispatcher().call("set_agent_capture_source", {{"source", "claude-code"}}));
    ASSERT_TRUE(core->start());

    // Typed after the start: a round of the timer logs it, with no command called.
    soak::ClaudeLog log(soak::claude_folder(fs::canonical(home()), repo), 7);
    ASSERT_EQ(log.append(1), 1U);
    auto const event = wait_for("note");
    ASSERT_TRUE(event) << "the typed prompt was not logged";
    EXPECT_EQ(event->payload["project"], "api");
    EXPECT_TRUE(event->payload["detail"].get<std::string>().starts_with("Prompt 1"))
        << event->payload;
}

TEST_F(CoreTest, SearchesRunOnAWorkerWithTheCoresIndex) {
    desktop::CoreTiming timing;
    timing.agent_poll_on_timer = false;
    make_core(timing);
    ASSERT_TRUE(core->start());
    // Written by another program, as the commit hook does.
    write(home() / "data/api/2025-03-04/session-01/entry-001-note.md",
          "---\nid: entry-001-note\ntimestamp: 2025-03-04T10:00:00+00:00\ntag: note\ntitle: "
          "Cache the parsed settings\n---\n\nOnce per capture.\n");
    // The test's thread is inside this call and runs no queued jobs, so the search must finish
    // without one. "PARSED" has to match "parsed" in the title, whatever the case.
    auto const hits =
        core->dispatcher().call("search_entries", {{"project", "api"}, {"query", "PARSED"}});
    ASSERT_TRUE(hits) << hits.error();
    ASSERT_EQ(hits->size(), 1U) << *hits;
    EXPECT_EQ((*hits)[0]["date"], "2025-03-04");
    EXPECT_EQ((*hits)[0]["entry"]["title"], "Cache the parsed settings");
    auto const none =
        core->dispatcher().call("search_entries", {{"project", "api"}, {"query", "absent"}});
    // No match is a success with an empty list, not an error.
    ASSERT_TRUE(none) << none.error();
    EXPECT_TRUE(none->empty());
}

} // namespace quietpad
