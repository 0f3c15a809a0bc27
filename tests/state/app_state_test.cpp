/*
 * Checks the state a running process shares: its watch state, its last recorded event, the session
 * a project writes to and the lookup from a project name to its watched folder. Each test builds
 * its own AppState and drives it through functions that take it as first argument. The lists
 * inside are reached through with(), which hands them to a callback.
 */
#include "state/app_state.h"
#include "storage/config.h"
#include "support/temp_home.h"

#include <thread>

namespace quietpad {

using AppStateTest = testing::TempHome;

TEST_F(AppStateTest, StartsIdleWithNoEvent) {
    state::AppState app;
    EXPECT_EQ(state::get_watch_state(app), "idle");
    EXPECT_TRUE(state::get_last_event(app).is_null());
}

TEST_F(AppStateTest, EachEventIsStoredBeforeItIsSentAndTheLastOneWins) {
    state::AppState app;
    std::vector<std::pair<std::string, OrderedJson>> sent;
    // The sink runs within record_event, so its check sees the state at the moment of sending,
    // which a look after the call could not tell apart.
    state::EventSink sink = [&](const std::string& name, const OrderedJson& payload) {
        // A listener asking for the last event on receipt sees this one.
        EXPECT_EQ(state::get_last_event(app), payload);
        sent.emplace_back(name, payload);
    };
    state::record_event(app, sink, "file-change", "changed: src/app.ts", "api");
    state::record_event(app, sink, "manual", "manual capture", "web");

    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].first, "qtpd://capture");
    EXPECT_EQ(sent[0].second["detail"], "changed: src/app.ts");
    auto const last = state::get_last_event(app);
    EXPECT_EQ(last, sent[1].second);
    std::vector<std::string> keys;
    for (auto const& [key, value] : last.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"timestamp", "kind", "detail", "project"}));
    EXPECT_EQ(last["project"], "web");
    // Local time with a numeric offset, never "Z".
    std::string const stamp = last["timestamp"];
    // An offset such as +02:00 takes six characters, with its colon third from the end. Stopping
    // here on a short stamp keeps the indexes below in range.
    ASSERT_GT(stamp.size(), 20u);
    EXPECT_TRUE(stamp[stamp.size() - 6] == '+' || stamp[stamp.size() - 6] == '-') << stamp;
    EXPECT_EQ(stamp[stamp.size() - 3], ':') << stamp;
}

TEST_F(AppStateTest, ConcurrentCapturesOfOneProjectShareOneSession) {
    ASSERT_TRUE(storage::write_config(Json{{"dataRoot", (home() / "data").string()}}));
    state::AppState app;
    std::vector<std::thread> threads;
    // Sized before any thread starts, so each thread writes an element of its own and nothing
    // reallocates.
    std::vector<storage::SessionRef> refs(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back(
            [&, i] { refs[i] = state::session_for(app, home() / "data", "api").value(); });
    for (auto& t : threads)
        t.join();
    for (auto const& ref : refs) {
        EXPECT_EQ(ref.date, refs[0].date);
        EXPECT_EQ(ref.session_id, "session-01");
    }
    // The refused name must leave nothing behind: the count below stays at 1, for api.
    auto bad = state::session_for(app, home() / "data", "../x");
    EXPECT_FALSE(bad);
    app.active_sessions.with([](auto const& sessions) { EXPECT_EQ(sessions.size(), 1u); });
}

TEST_F(AppStateTest, RepoForProjectFindsTheWatchedFolderByName) {
    state::AppState app;
    app.watched_folders.with([](auto& folders) {
        folders = {"/home/me/api", "/home/me/web", "/srv/api"};
    });
    EXPECT_EQ(state::repo_for_project(app, storage::Settings::read(), "web").value(),
              "/home/me/web");
    // Two folders end in api; the earlier one in the list is the answer.
    EXPECT_EQ(state::repo_for_project(app, storage::Settings::read(), "api").value(),
              "/home/me/api");
    auto missing = state::repo_for_project(app, storage::Settings::read(), "API");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "\"API\" is not a watched project");

    // A folder without a name earlier in the list never hides the projects after it.
    app.watched_folders.with([](auto& folders) { folders = {"/", "/home/me/web"}; });
    EXPECT_EQ(state::repo_for_project(app, storage::Settings::read(), "web").value(),
              "/home/me/web");
}

} // namespace quietpad
