/*
 * Tests the commands that start captures: a manual capture of a project, the git hook trigger and
 * the shell hook trigger. A manual capture looks up the watched folder by name, drafts an entry
 * from the note and the git diff, writes it into the project's session and then sends an event to
 * the sink. The fixture keeps the app state and the events sent, so a test can compare the stored
 * entry, the request to the fake model server and the announcement. The hook tests compare the
 * hook and startup files on disk with the text the capture code generates. They also check that a
 * user's own git hooks survive both switching on and switching off.
 */
#include "ai/drafting.h"
#include "capture/capture_fixture.h"
#include "capture/git_hook.h"
#include "capture/manual_capture.h"
#include "capture/shell_hook.h"
#include "commands/capture_commands.h"
#include "commands/dispatcher.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "storage/config.h"
#include "storage/data_root.h"
#include "storage/sessions.h"
#include "storage/settings.h"

namespace quietpad {
namespace {

using testing::FakeReply;

class CaptureCommandsTest : public testing::CaptureTest {
protected:
    /// A state watching the folders, with a sink that keeps what it is sent.
    void watch(const std::vector<fs::path>& folders) {
        // Replaces the list instead of adding to it, so a test watches exactly the folders it
        // names.
        app.watched_folders.with([&](auto& list) { list = folders; });
    }

    // Limits the wait for the model to ten seconds, so a call that gets no answer cannot hold up
    // the run for long.
    static ai::CallOptions quick() {
        ai::CallOptions options;
        options.timeout = std::chrono::seconds(10);
        return options;
    }

    state::AppState app;
    std::vector<std::pair<std::string, OrderedJson>> sent;
    // Captures this, so it records into the fixture's own list. That list is declared before the
    // sink and therefore exists for as long as the sink does.
    state::EventSink sink = [this](const std::string& name, const OrderedJson& payload) {
        sent.emplace_back(name, payload);
    };
};

TEST_F(CaptureCommandsTest, ManualCaptureDraftsTheDiffAndAnnouncesTheEntry) {
    auto const repo = make_repo("api");
    // Changes a file in the repository, so that the diff against HEAD has something to show.
    write(repo / "README", "hello\nagain\n");
    configure(server.base_url());
    server.set_reply(draft_reply("bugfix", "Fix greeting", "**Problem:** p"));
    // The wanted repository is second in the list, so the project must be found by its folder name
    // and not by position.
    watch({home() / "code" / "other", repo});

    auto const entry = capture::manual_capture(app, sink, "api", std::nullopt, quick());
    ASSERT_TRUE(entry) << entry.error();
    EXPECT_EQ(entry->id, "entry-001-" + storage::settings::machine_id().value() + "-bugfix");
    EXPECT_EQ(entry->title, "Fix greeting");
    EXPECT_TRUE(fs::exists(entry->markdown_path));
    auto const diff = git(repo, {"diff", "HEAD"});
    // The expected message is built from a diff the test takes itself. Without a note the hint
    // falls back to "manual capture", and the diff is trimmed before it is sent.
    EXPECT_EQ(user_message(0),
              ai::drafting_user_message("manual capture", std::string(platform::trim(diff))));

    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, "qtpd://capture");
    EXPECT_EQ(sent[0].second["kind"], "manual");
    EXPECT_EQ(sent[0].second["detail"], "manual capture");
    EXPECT_EQ(sent[0].second["project"], "api");
    // The payload sent to the sink is also kept in the state as the last event, so both must be
    // equal.
    EXPECT_EQ(state::get_last_event(app), sent[0].second);

    // The note is a hint to the model and the event's detail; an empty one stays empty.
    ASSERT_TRUE(capture::manual_capture(app, sink, "api", "renamed the greeting", quick()));
    // An empty note is not the same as no note: it does not fall back to "manual capture", neither
    // in the hint nor in the event's detail.
    ASSERT_TRUE(capture::manual_capture(app, sink, "api", "", quick()));
    EXPECT_EQ(user_message(1),
              ai::drafting_user_message("renamed the greeting", std::string(platform::trim(diff))));
    EXPECT_EQ(user_message(2), ai::drafting_user_message("", std::string(platform::trim(diff))));
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].second["detail"], "renamed the greeting");
    EXPECT_EQ(sent[2].second["detail"], "");
}

TEST_F(CaptureCommandsTest, ManualCapturesGoIntoTheRememberedSession) {
    auto const repo = make_repo("api");
    configure("");
    watch({repo});
    // Uses a date long past, so an entry filed under the current day would end up at another path
    // and fail the comparison.
    app.active_sessions.with([](auto& sessions) {
        sessions["api"] = storage::SessionRef{"2020-01-02", "session-01"};
    });

    auto const first = capture::manual_capture(app, sink, "api", "one", quick());
    auto const second = capture::manual_capture(app, sink, "api", std::nullopt, quick());
    // Both results are checked before they are dereferenced below.
    ASSERT_TRUE(first && second);
    auto const session = default_root() / "api" / "2020-01-02" / "session-01";
    auto const machine = storage::settings::machine_id().value();
    // No model: the plain draft of the note, tagged as a note, written at once; a clean tree
    // adds no facts.
    EXPECT_EQ(first->markdown_path, session / ("entry-001-" + machine + "-note.md"));
    // The number goes on from the entry already in the session, from 001 to 002, so the second
    // capture does not overwrite the first.
    EXPECT_EQ(second->markdown_path, session / ("entry-002-" + machine + "-note.md"));
    EXPECT_EQ(first->title, "one");
    EXPECT_EQ(first->summary, "one");
    EXPECT_EQ(second->title, "manual capture");
}

// A note of several lines becomes a title of one line in the file; the capture answers that
// title, as the session's later read shows it.
TEST_F(CaptureCommandsTest, ManualCaptureAnswersTheEntryAsStored) {
    auto const repo = make_repo("api");
    configure("");
    watch({repo});
    // The note mixes "\n" and "\r\n", and neither character may be left in the title.
    auto const entry =
        capture::manual_capture(app, sink, "api", "fix the cache\nthen\r\nship", quick());
    ASSERT_TRUE(entry) << entry.error();
    EXPECT_EQ(entry->title.find_first_of("\r\n"), std::string::npos) << entry->title;
    // The lambda returns by value, so the session reference is a copy that can be used after
    // with() has ended.
    auto const session = app.active_sessions.with([](auto& s) { return s.at("api"); });
    auto const back = storage::read_session(storage::data_root().value(), "api", session.date,
                                            session.session_id);
    ASSERT_TRUE(back) << back.error();
    ASSERT_EQ(back->size(), 1u);
    // Comparing the JSON forms checks every member that to_json writes, not just the title.
    EXPECT_EQ(storage::to_json(*entry), storage::to_json(back->front()));
}

TEST_F(CaptureCommandsTest, AFailedManualCaptureRecordsNoEvent) {
    auto const repo = make_repo("api");
    configure("");
    watch({repo});

    // Project names are case-sensitive: "API" does not find the watched "api".
    auto const unknown = capture::manual_capture(app, sink, "API", std::nullopt, quick());
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), "\"API\" is not a watched project");

    // The remembered session's place is taken by a file: the entry cannot be written.
    app.active_sessions.with([](auto& sessions) {
        sessions["api"] = storage::SessionRef{"2020-01-02", "session-01"};
    });
    write(default_root() / "api" / "2020-01-02" / "session-01", "not a folder");
    auto const unwritable = capture::manual_capture(app, sink, "api", "note", quick());
    ASSERT_FALSE(unwritable);
    // Covers both failures above: the event is sent and remembered only after the entry has been
    // written.
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(state::get_last_event(app).is_null());
}

TEST_F(CaptureCommandsTest, ManualCaptureOfAFolderWithoutGitHasNoDiff) {
    fs::create_directories(home() / "notes");
    configure(server.base_url());
    server.set_reply(draft_reply("note", "n", "s"));
    watch({home() / "notes"});
    ASSERT_TRUE(capture::manual_capture(app, sink, "notes", "idea", quick()));
    // Outside a repository the diff is absent, not an empty text, and the capture still succeeds
    // with the note alone.
    EXPECT_EQ(user_message(0), ai::drafting_user_message("idea", std::nullopt));
}

// One repository that cannot take the hook (the user's own hook, no hooks folder) never keeps the
// others from theirs; the trigger stays on and the skipped ones are named in one line.
TEST_F(CaptureCommandsTest, TheGitTriggerGoesPastFoldersItCannotHook) {
    auto const api = make_repo("api");
    fs::create_directories(home() / "plain");
    auto const web = make_repo("web");
    auto const docs = make_repo("docs");
    write(capture::hook_path(api), "#!/bin/sh\necho mine\n");
    write(capture::hook_path(docs), "#!/bin/sh\necho docs\n");
    // A folder that cannot be hooked stands on either side of web, so stopping at the first
    // problem would leave web without its hook.
    watch({api, home() / "plain", web, docs});

    auto const on = commands::set_git_hook_enabled(app, true, "/opt/quietpad");
    ASSERT_FALSE(on);
    // Folders skipped for the same reason share one sentence, which is why docs is named next to
    // api although plain lies between them in the list. The call reports an error even though the
    // setting was saved and web was hooked.
    EXPECT_EQ(on.error(), "Left your own post-commit hook in place in: api, docs; Quietpad logs no "
                          "commits there; No post-commit hook in plain: No such file or directory");
    EXPECT_EQ(storage::read_config_bool("gitHookEnabled"), true);
    EXPECT_EQ(read(capture::hook_path(web)), capture::git_hook_text("/opt/quietpad"));
    EXPECT_EQ(read(capture::hook_path(api)), "#!/bin/sh\necho mine\n");
    EXPECT_EQ(read(capture::hook_path(docs)), "#!/bin/sh\necho docs\n");

    // Off removes the managed hooks and keeps the user's own.
    ASSERT_TRUE(commands::set_git_hook_enabled(app, false, "/opt/quietpad"));
    EXPECT_EQ(storage::read_config_bool("gitHookEnabled"), false);
    EXPECT_FALSE(fs::exists(capture::hook_path(web)));
    EXPECT_EQ(read(capture::hook_path(api)), "#!/bin/sh\necho mine\n");
}

TEST_F(CaptureCommandsTest, TheGitTriggerUsesTheRunningProgramAndChangesNoHookWhenTheSettingFails) {
    auto const repo = make_repo("api");
    watch({repo});
    // Without a program path the hook is written for the running executable, here the test program
    // itself.
    ASSERT_TRUE(commands::set_git_hook_enabled(app, true));
    EXPECT_EQ(read(capture::hook_path(repo)),
              capture::git_hook_text(platform::executable_path().value()));

    // The settings folder's place is taken by a file: the switch fails before any hook work.
    fs::remove_all(app_data());
    write(app_data(), "not a folder");
    // The setting is saved before the hooks are touched, so a failed save leaves the hook where it
    // was and the two still agree.
    ASSERT_FALSE(commands::set_git_hook_enabled(app, false));
    EXPECT_TRUE(fs::exists(capture::hook_path(repo)));
}

TEST_F(CaptureCommandsTest, TheShellTriggerUsesTheRunningProgram) {
    // The value is copied into a string because the pointer from getenv may no longer be valid
    // after setenv changes the variable.
    std::optional<std::string> const old_shell =
        std::getenv("SHELL") ? std::optional<std::string>(std::getenv("SHELL")) : std::nullopt;
    ::setenv("SHELL", "/bin/bash", 1);
    auto const program = platform::executable_path().value();

    // The page's commands: without "shell" they mean the login shell (and, to install, every
    // shell set up; to remove, every shell).
    state::Application window;
    commands::Dispatcher dispatcher{window};
    // Folds success and failure into one JSON value: a command without a result gives null, and an
    // error gives its text as a string, so each check below is a single comparison.
    auto call = [&](std::string_view name, OrderedJson args = OrderedJson::object()) {
        auto const answer = dispatcher.call(name, std::move(args));
        return answer ? *answer : OrderedJson(answer.error());
    };
    OrderedJson const zsh = {{"shell", "zsh"}};
    EXPECT_EQ(call("is_shell_hook_installed"), false);
    EXPECT_TRUE(call("install_shell_hook").is_null());
    EXPECT_EQ(call("is_shell_hook_installed"), true);
    // The file holds nothing but the block, as this home had no .bashrc content before.
    EXPECT_EQ(read(home() / ".bashrc"), capture::shell_hook_block(capture::Shell::Bash, program));
    // Only the login shell was set up in this home.
    EXPECT_FALSE(fs::exists(home() / ".zshrc"));

    EXPECT_TRUE(call("install_shell_hook", zsh).is_null());
    EXPECT_EQ(call("is_shell_hook_installed", zsh), true);
    EXPECT_EQ(read(home() / ".zshrc"), capture::shell_hook_block(capture::Shell::Zsh, program));
    auto const listed = call("list_shell_hooks");
    // At least two, because the list may name further shells; only the first two are looked at.
    ASSERT_GE(listed.size(), 2u);
    EXPECT_EQ(listed[0].dump(), R"({"shell":"bash","login":true,"setUp":true,"installed":true,)"
                                R"("startupFile":"~/.bashrc"})");
    EXPECT_EQ(listed[1]["shell"], "zsh");
    EXPECT_EQ(listed[1]["installed"], true);

    EXPECT_TRUE(call("uninstall_shell_hook", zsh).is_null());
    // Removal takes out the block but leaves the file, which is now empty because the block was
    // all it held.
    EXPECT_EQ(read(home() / ".zshrc"), "");
    // Removing the zsh hook by name must leave the one for bash in place.
    EXPECT_EQ(call("is_shell_hook_installed"), true);
    EXPECT_TRUE(call("uninstall_shell_hook").is_null());
    EXPECT_EQ(read(home() / ".bashrc"), "");
    EXPECT_EQ(call("is_shell_hook_installed"), false);
    EXPECT_EQ(call("install_shell_hook", {{"shell", "tcsh"}}),
              "Unknown shell: tcsh (bash, zsh or fish)");

    auto const unknown = commands::shell_argument("tcsh");
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), "Unknown shell: tcsh (bash, zsh or fish)");
    // Two layers: the call succeeds, and the optional inside it is empty, which means no shell was
    // named. An unknown name is an error instead.
    EXPECT_FALSE(commands::shell_argument(std::nullopt).value().has_value());

    // The environment belongs to the whole process, so SHELL is put back for tests that run later;
    // if it was unset before, it is removed rather than set to an empty text.
    if (old_shell)
        ::setenv("SHELL", old_shell->c_str(), 1);
    else
        ::unsetenv("SHELL");
}

} // namespace
} // namespace quietpad
