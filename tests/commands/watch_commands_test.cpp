/*
 * Drives the folder watcher through the command dispatcher, on real git repositories under a
 * temporary home, and checks the state, sessions and events that result. SetUp points the data
 * root into that home and installs two callbacks on the application: one appends emitted events to
 * a list, the other counts tray updates. Tests act through call() and then poll the list with
 * wait_for(), because file changes are reported some time after they are made. The mutex guards
 * that list, which can grow while a test reads it.
 */
#include "commands/dispatcher.h"
#include "storage/config.h"
#include "support/process.h"
#include "support/temp_home.h"
#include "watcher/project_watcher.h"

#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <thread>

namespace quietpad {

namespace fs = std::filesystem;

class ProjectWatcherTest : public testing::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        ASSERT_TRUE(storage::write_config(Json{{"dataRoot", (home() / "data").string()}}));
        app.emit = [this](const std::string& name, const OrderedJson& payload) {
            std::lock_guard lock(mutex);
            events.emplace_back(name, payload);
        };
        app.shell.tray_sync = [this] { ++tray_syncs; };
    }
    void TearDown() override {
        // Must come while the fixture is whole: members are destroyed in reverse order, so the
        // event list and its mutex go before app, and a watcher still running then would emit into
        // dead objects.
        watcher::stop(app);
        TempHome::TearDown();
    }

    // The init result is checked with EXPECT because the fatal ASSERT macros do not compile in a
    // function that returns a value.
    fs::path repo(const std::string& name) {
        fs::path const dir = home() / "code" / name;
        fs::create_directories(dir);
        auto const init = testing::run_process({"git", "init", "-q", dir.string()});
        EXPECT_EQ(init.exit_code, 0) << init.err;
        return dir;
    }
    // Folds a failure into a string starting with "error: ", so one comparison covers both
    // outcomes. A command that succeeds without a result gives null.
    OrderedJson call(const std::string& name, OrderedJson args = OrderedJson::object()) {
        auto result = dispatcher.call(name, std::move(args));
        if (!result)
            return OrderedJson("error: " + result.error());
        return *result;
    }
    // Creates missing parent folders and rewrites the file if it exists, so calling it again on
    // the same path is a fresh change.
    static void touch(const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }
    // Waits until an event with this detail arrives; answers its payload or null. `poke` runs on
    // every round: a change made while a new folder's watch is still being set up may arrive in
    // one batch with the folder, so tests repeat the change until it has its own batch.
    OrderedJson wait_for(const std::string& detail, const std::function<void()>& poke = {}) {
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            {
                // The lock ends with this block, before poke and the sleep, so the emit callback
                // can add events between rounds.
                std::lock_guard lock(mutex);
                // The list is never cleared, so an event that arrived before the wait began also
                // matches.
                for (auto const& [name, payload] : events) {
                    if (payload["detail"] == detail)
                        return payload;
                }
            }
            if (poke)
                poke();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return nullptr;
    }
    std::vector<std::string> details() {
        std::lock_guard lock(mutex);
        std::vector<std::string> out;
        for (auto const& [name, payload] : events)
            out.push_back(payload["detail"]);
        return out;
    }

    state::Application app;
    // Declared after app, since members are constructed in order and this one takes app.
    commands::Dispatcher dispatcher{app, 2};
    std::mutex mutex;
    std::vector<std::pair<std::string, OrderedJson>> events;
    std::atomic<int> tray_syncs{0};
};

TEST_F(ProjectWatcherTest, StartNeedsAFolderAndIsIdempotent) {
    EXPECT_EQ(call("start_watching"),
              "error: No watched folder configured. Complete onboarding first.");
    EXPECT_EQ(call("get_watch_state"), "idle");
    // A refused start leaves the tray alone; the count moves by one for the real start and by one
    // for the stop below.
    EXPECT_EQ(tray_syncs.load(), 0);

    auto const api = repo("api");
    EXPECT_TRUE(call("add_watched_folder", {{"path", api.string()}}).is_null());
    EXPECT_TRUE(call("start_watching").is_null());
    EXPECT_EQ(call("get_watch_state"), "watching");
    EXPECT_EQ(tray_syncs.load(), 1);
    EXPECT_TRUE(call("start_watching").is_null()); // a second start changes nothing
    EXPECT_EQ(tray_syncs.load(), 1);

    // Starting opened the day's session of the project.
    app.state.active_sessions.with([](auto const& sessions) {
        // Fatal, so that a missing entry leaves the lambda here instead of making at() throw on
        // the next line.
        ASSERT_EQ(sessions.count("api"), 1u);
        EXPECT_EQ(sessions.at("api").session_id, "session-01");
    });

    EXPECT_TRUE(call("stop_watching").is_null());
    EXPECT_EQ(call("get_watch_state"), "idle");
    EXPECT_EQ(tray_syncs.load(), 2);
}

TEST_F(ProjectWatcherTest, ChangesBecomeFileChangeEventsUnlessIgnored) {
    auto const api = repo("api");
    fs::create_directories(api / "src");
    ASSERT_TRUE(call("add_watched_folder", {{"path", api.string()}}).is_null());
    ASSERT_TRUE(call("start_watching").is_null());

    touch(api / "src" / "app.ts");
    auto const event = wait_for("changed: src/app.ts");
    ASSERT_FALSE(event.is_null()) << ::testing::PrintToString(details());
    EXPECT_EQ(event["kind"], "file-change");
    EXPECT_EQ(event["project"], "api");
    EXPECT_EQ(call("get_last_event")["project"], "api");

    // A folder made after the start is watched from then on. (Its own creation may share a batch
    // with an earlier change, and a batch gives one event, so only the later file is awaited.)
    fs::create_directories(api / "new" / "deeper");
    EXPECT_FALSE(wait_for("changed: new/deeper/later.txt", [&] {
                     touch(api / "new" / "deeper" / "later.txt");
                 }).is_null());

    // Ignored names match as parts of a path, not as whole folder names: src/distance.ts is
    // dropped because it contains "dist".
    for (auto const* noise : {"node_modules/x/index.js", "dist/bundle.js", "target/out.o",
                              ".next/cache", "src/distance.ts", ".git/objects/ab/cdef"})
        touch(api / noise);
    // Written after the noise, so waiting for its event gives the earlier changes time to show up
    // before the check that they are absent. It also shows that .git is not ignored as a whole,
    // although .git/objects is.
    touch(api / ".git" / "index");
    EXPECT_FALSE(wait_for("changed: .git/index").is_null());
    for (auto const& detail : details())
        EXPECT_THAT(detail, ::testing::Not(::testing::AnyOf(
                                ::testing::HasSubstr("node_modules"), ::testing::HasSubstr("dist"),
                                ::testing::HasSubstr("target"), ::testing::HasSubstr(".next"),
                                ::testing::HasSubstr("objects"))));
}

TEST_F(ProjectWatcherTest, ChangeDetailTakesTheFirstKeptPathOfABatch) {
    fs::path const root = "/home/me/api";
    // node_modules/a.js is skipped, README.md is the first path kept and is given relative to the
    // root, and src/b.ts is not mentioned.
    EXPECT_EQ(watcher::change_detail(
                  root, {root / "node_modules/a.js", root / "README.md", root / "src/b.ts"}),
              "changed: README.md");
    // Nothing is left to report here: one path is ignored and the other lies outside the root.
    EXPECT_EQ(watcher::change_detail(root, {root / "dist/x", "/elsewhere/file"}), std::nullopt);
    // The root's own path counts in the match too: "targets" contains "target", so even a plain
    // a.ts gives no detail.
    EXPECT_EQ(watcher::change_detail("/home/me/targets/web", {"/home/me/targets/web/a.ts"}),
              std::nullopt);
}

// A project that cannot be watched is named in the answer and never stops the others: one whose
// folder went away, one whose name the store refuses (left in the settings file by an older
// version), both at once; with none left to watch the state stays idle.
TEST_F(ProjectWatcherTest, OneProjectThatCannotBeWatchedNeverStopsTheOthers) {
    auto const api = repo("api");
    auto const web = repo("web");
    // A backslash is an ordinary character in a POSIX file name, so this folder can exist although
    // its name is refused as a project.
    auto const odd = repo("a\\b");
    fs::remove_all(web);
    std::string const odd_error =
        "a\\b (Invalid project name: \"a\\b\" (a project is named by one folder name))";
    struct Case {
        std::vector<fs::path> folders;
        std::string error;
        std::size_t watched;
    };
    const Case kCases[] = {
        {{web, api}, "error: Not watching web (No such file or directory)", 1},
        {{odd, api}, "error: Not watching " + odd_error, 1},
        {{odd, web, api},
         "error: Not watching " + odd_error + ", web (No such file or directory)",
         1},
        {{odd, web}, "error: Not watching " + odd_error + ", web (No such file or directory)", 0},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.error);
        // Sets the list directly, without the add command, so it can hold the missing folder and
        // the refused name.
        app.state.watched_folders.with([&](auto& list) { list = c.folders; });
        // Leftovers from the previous case would spoil the session count below.
        app.state.active_sessions.with([](auto& sessions) { sessions.clear(); });
        EXPECT_EQ(call("start_watching"), c.error);
        // An error answer does not mean that nothing started: with {web, api} the call reports
        // web, yet api is watched and the state is "watching".
        EXPECT_EQ(call("get_watch_state"), c.watched ? "watching" : "idle");
        app.state.watch.with(
            [&](auto const& holder) { EXPECT_EQ(holder.watchers.size(), c.watched); });
        app.state.active_sessions.with(
            [&](auto const& sessions) { EXPECT_EQ(sessions.size(), c.watched); });
        // Without this the next case's start would find watching already on and change nothing.
        watcher::stop(app);
    }

    // The project that was watched records its changes.
    app.state.watched_folders.with([&](auto& list) { list = {odd, api}; });
    // The answer is still the error naming the refused folder, so the test asks only that it is
    // not null.
    EXPECT_NE(call("start_watching"), OrderedJson(nullptr));
    touch(api / "main.cpp");
    EXPECT_FALSE(wait_for("changed: main.cpp", [&] { touch(api / "main.cpp"); }).is_null());
}

TEST_F(ProjectWatcherTest, ListChangesRestartOrStopWatching) {
    auto const api = repo("api");
    auto const web = repo("web");
    ASSERT_TRUE(call("add_watched_folder", {{"path", api.string()}}).is_null());
    ASSERT_TRUE(call("start_watching").is_null());
    // Plants a recognisable id. If adding web left the running sessions alone, "session-old" would
    // still be there afterwards.
    app.state.active_sessions.with(
        [](auto& sessions) { sessions["api"].session_id = "session-old"; });

    ASSERT_TRUE(call("add_watched_folder", {{"path", web.string()}}).is_null());
    EXPECT_EQ(call("get_watch_state"), "watching");
    app.state.active_sessions.with([](auto const& sessions) {
        EXPECT_EQ(sessions.at("api").session_id, "session-01"); // set again by the restart
        EXPECT_EQ(sessions.count("web"), 1u);
    });
    touch(web / "page.html");
    EXPECT_FALSE(wait_for("changed: page.html").is_null());

    // Removing one of two folders keeps watching on; removing the last one turns it off.
    ASSERT_TRUE(call("remove_watched_folder", {{"path", api.string()}}).is_null());
    EXPECT_EQ(call("get_watch_state"), "watching");
    ASSERT_TRUE(call("remove_watched_folder", {{"path", web.string()}}).is_null());
    EXPECT_EQ(call("get_watch_state"), "idle");
    EXPECT_EQ(call("get_watched_folders"), OrderedJson::array());
}

} // namespace quietpad
