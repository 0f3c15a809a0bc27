#include "ai/drafting.h"
#include "capture/git_capture.h"
#include "capture/git_hook.h"
#include "capture_fixture.h"
#include "platform/text.h"
#include "storage/settings.h"
#include "tasks/task_store.h"

#include <optional>

namespace quietpad {
namespace {

using testing::FakeReply;
using GitCaptureTest = testing::CaptureTest;

// Bounds a model call to ten seconds, so that a reply that does not come turns into a failed call
// and not a long wait.
ai::CallOptions quick() {
    ai::CallOptions options;
    options.timeout = std::chrono::seconds(10);
    return options;
}

TEST_F(GitCaptureTest, DraftsTheSubjectAndDiffIntoTodaysSession) {
    auto const repo = make_repo("api");
    write(repo / "README", "hello\nworld\n");
    git(repo, {"commit", "-q", "-a", "-m", "Say world too"});
    configure(server.base_url());
    // The reply has to be queued beforehand, because the capture below runs to its end on this
    // thread.
    server.push_reply(draft_reply("feature", "Greets the world", "**Problem:** p"));

    ASSERT_TRUE(capture::capture_from_git_commit(repo, quick()));

    // The empty format drops the commit's header and leaves only the diff. Git prints a newline at
    // the end, which the capture trims, so the expected text is trimmed as well.
    auto const diff = git(repo, {"show", "--pretty=", "HEAD"});
    ASSERT_EQ(server.request_count(), 1u);
    EXPECT_EQ(user_message(0),
              ai::drafting_user_message("Say world too", std::string(platform::trim(diff))));
    auto const files = entries("api");
    ASSERT_EQ(files.size(), 1u);
    auto const entry = entry_at(files[0]);
    // The id joins the entry's number, this machine's id and the tag from the model's reply, here
    // "feature".
    EXPECT_EQ(entry.id, "entry-001-" + storage::settings::machine_id().value() + "-feature");
    EXPECT_EQ(entry.title, "Greets the world");
    // The model's summary, then the commit's facts.
    EXPECT_TRUE(entry.summary.starts_with("**Problem:** p\n\n**Commit:** `")) << entry.summary;
    EXPECT_EQ(files[0].parent_path().filename(), "session-01");
}

TEST_F(GitCaptureTest, AnEmptySubjectAndAnEmptyCommitDraftTheDefaultsWithoutADiff) {
    auto const repo = make_repo("api");
    // Git refuses a commit without changes and one without a message, so each needs its own flag.
    git(repo, {"commit", "-q", "--allow-empty", "--allow-empty-message", "-m", ""});
    configure(server.base_url());
    server.push_reply(draft_reply("note", "Empty", "s"));

    ASSERT_TRUE(capture::capture_from_git_commit(repo, quick()));
    // "git commit" stands in for the missing subject, and the diff is passed as absent, not as an
    // empty text.
    EXPECT_EQ(user_message(0), ai::drafting_user_message("git commit", std::nullopt));
    EXPECT_EQ(entries("api").size(), 1u);
}

TEST_F(GitCaptureTest, WithoutAModelTheCommitsFactsAreWritten) {
    auto const repo = make_repo("api");
    // An empty address means no model is set up. The fake server is running all the same, so the
    // count of zero at the end shows that it was not contacted.
    configure("");
    ASSERT_TRUE(capture::capture_from_git_commit(repo));
    ASSERT_EQ(entries("api").size(), 1u);
    auto const entry = entry_at(entries("api")[0]);
    EXPECT_EQ(entry.title, "initial");
    auto const hash = std::string(platform::trim(git(repo, {"rev-parse", "--short", "HEAD"})));
    // The two blanks before the line break are Markdown's hard break and keep the branch on a line
    // of its own. The removed lines are counted with the minus sign U+2212, not a hyphen, so a
    // search for "-0" would not find them.
    EXPECT_EQ(entry.summary, "initial\n\n**Commit:** `" + hash +
                                 "`  \n**Branch:** `main`\n\n**Files changed:**\n\n- `README` "
                                 "(+1 \u22120)");
    EXPECT_EQ(server.request_count(), 0u);
}

// A long subject with a body, a binary file and a deletion, on a branch: the plain draft keeps the
// whole message and counts every file, the model draft gets the same facts under its summary.
TEST_F(GitCaptureTest, EveryDraftKeepsTheWholeMessageAndTheFilesChanged) {
    auto const repo = make_repo("api");
    git(repo, {"checkout", "-q", "-b", "fix/login"});
    write(repo / "README", "hello\nworld\nagain\n");
    // The length is given because the text holds zero bytes, at which a plain literal would end.
    // Those bytes also make git treat the file as binary, so it is listed without line counts.
    write(repo / "logo.png", std::string("\x89PNG\0\0\x01", 7));
    // An empty file adds no lines but is still a changed file, listed as +0 and 0 removed.
    write(repo / "old.txt", "");
    git(repo, {"add", "-A"});
    std::string const subject =
        "Retry the login request when the token refresh races the first call on slow links";
    // Git joins the two -m texts with a blank line, the first as subject and the second as body.
    // The body is then quoted line by line, and its own blank line becomes a bare ">" so that the
    // quote stays in one piece.
    git(repo, {"commit", "-q", "-m", subject, "-m", "The second call won.\n\nSee #12."});
    auto const hash = std::string(platform::trim(git(repo, {"rev-parse", "--short", "HEAD"})));
    std::string const facts = "> The second call won.\n>\n> See #12.\n\n**Commit:** `" + hash +
                              "`  \n**Branch:** `fix/login`\n\n**Files changed:**\n\n"
                              "- `README` (+2 \u22120)\n- `logo.png` (binary)\n- `old.txt` "
                              "(+0 \u22120)";

    // The same commit is captured three times: with no model, with one that cannot be reached and
    // with one that answers. A repeated capture adds an entry and does not replace the earlier
    // one, so files[0] to files[2] follow this order.
    configure("");
    ASSERT_TRUE(capture::capture_from_git_commit(repo, quick()));
    configure("http://127.0.0.1:" + std::to_string(testing::closed_port()));
    ASSERT_TRUE(capture::capture_from_git_commit(repo, quick()));
    configure(server.base_url());
    server.push_reply(draft_reply("bugfix", "Retry login", "**Problem:** p"));
    ASSERT_TRUE(capture::capture_from_git_commit(repo, quick()));

    auto const files = entries("api");
    ASSERT_EQ(files.size(), 3u);
    auto const plain = entry_at(files[0]);
    // The title is cut between words, here after 56 characters, and ends in an ellipsis. Nothing
    // is lost by that, since the summary opens with the whole subject.
    EXPECT_EQ(plain.title, "Retry the login request when the token refresh races the\u2026");
    EXPECT_EQ(plain.summary, subject + "\n\n" + facts);
    auto const failed = entry_at(files[1]);
    EXPECT_EQ(failed.title, plain.title);
    // Only the start is compared, because the reason after the last colon depends on the system.
    EXPECT_TRUE(failed.summary.starts_with(subject + "\n\n" + facts +
                                           "\n\nDrafted without the model: could not reach "
                                           "local model server: "))
        << failed.summary;
    // The model's summary takes the place of the subject, while the facts below it are the same as
    // in the plain draft.
    EXPECT_EQ(entry_at(files[2]).summary, "**Problem:** p\n\n" + facts);
}

TEST_F(GitCaptureTest, TheBoardFollowsAClearMatchOnly) {
    struct Case {
        std::string name;
        std::string reply_column;
        bool use_real_id;
        std::string want_column;
        std::string want_source;
    };
    Case const cases[] = {
        {"a match moves the card with the source ai", "done", true, "done", "ai"},
        {"an unknown column moves nothing", "backlog", true, "todo", "manual"},
        {"an id that is not an open card moves nothing", "done", false, "todo", "manual"},
    };
    auto const repo = make_repo("api");
    configure(server.base_url());
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(default_root() / "api");
        auto const card = tasks::create_task("api", {.title = "Say hello",
                                                     .description = "",
                                                     .tag = "task",
                                                     .column = "todo",
                                                     .source = tasks::Source::Manual});
        ASSERT_TRUE(card) << card.error();
        ASSERT_TRUE(tasks::create_task("api", {.title = "Finished",
                                               .description = "",
                                               .tag = "task",
                                               .column = "done",
                                               .source = tasks::Source::Manual}));
        server.push_reply(draft_reply("feature", "t", "s"));
        std::string const id = c.use_real_id ? card->id : "task-1";
        server.push_reply(
            FakeReply::content(Json{{"taskId", id}, {"column", c.reply_column}}.dump()));
        auto const before = server.request_count();

        ASSERT_TRUE(capture::capture_from_git_commit(repo, quick()));

        EXPECT_EQ(server.request_count(), before + 2);
        // Only the open card is offered.
        std::string const offered = user_message(before + 1);
        EXPECT_NE(offered.find("Say hello"), std::string::npos) << offered;
        EXPECT_EQ(offered.find("Finished"), std::string::npos) << offered;
        auto const cards = tasks::list_tasks("api").value();
        ASSERT_EQ(cards.size(), 2u);
        EXPECT_EQ(cards[0].column, c.want_column);
        EXPECT_EQ(cards[0].source, c.want_source);
        EXPECT_EQ(entries("api").size(), 1u);
    }
}

TEST_F(GitCaptureTest, ABoardThatCannotBeReadOrHasNoOpenCardIsNotAsked) {
    auto const repo = make_repo("api");
    configure(server.base_url());
    server.set_reply(draft_reply("feature", "t", "s"));

    write(default_root() / "api" / "tasks.json", "{ not json");
    ASSERT_TRUE(capture::capture_from_git_commit(repo, quick()));
    EXPECT_EQ(server.request_count(), 1u);

    fs::remove(default_root() / "api" / "tasks.json");
    ASSERT_TRUE(tasks::create_task("api", {.title = "Finished",
                                           .description = "",
                                           .tag = "task",
                                           .column = "done",
                                           .source = tasks::Source::Manual}));
    ASSERT_TRUE(capture::capture_from_git_commit(repo, quick()));
    EXPECT_EQ(server.request_count(), 2u);
    EXPECT_EQ(entries("api").size(), 2u);
}

TEST_F(GitCaptureTest, TheCommandLineReportsWhatEndsACapture) {
    auto const repo = make_repo("api");
    configure("");
    struct Case {
        std::string name;
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string want_err;
    };
    auto no_git = home_env();
    // This folder is not created here, so the program finds no git on its search path. The text
    // expected is the same as for a missing folder, because both fail with the system's "no such
    // file" error.
    no_git["PATH"] = (home() / "empty-bin").string();
    Case const cases[] = {
        {"a missing folder",
         {(home() / "missing").string()},
         home_env(),
         "QTPD git-commit capture failed: No such file or directory\n"},
        {"git not on the search path",
         {repo.string()},
         no_git,
         "QTPD git-commit capture failed: No such file or directory\n"},
        {"a folder without a name",
         {"/"},
         home_env(),
         "QTPD git-commit capture failed: Watched folder has no name\n"},
    };
    // Each failure ends with exit code 1 and one line on standard error. Standard output stays
    // empty.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv = {testing::quietpad_exe().string(), "--qtpd-git-commit"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        testing::ProcessOptions options;
        options.env = c.env;
        auto const result = testing::run_process(argv, options);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err, c.want_err);
        EXPECT_EQ(result.out, "");
    }
    EXPECT_TRUE(entries("api").empty());

    // Without a folder argument the capture is for the current directory.
    testing::ProcessOptions options;
    options.env = home_env();
    // The path leads back to the repository but its last part is "..". The entry lands under
    // "api", so the project's name comes from the resolved folder and not from the path as
    // written.
    options.cwd = repo / ".git" / "..";
    auto const here =
        testing::run_process({testing::quietpad_exe().string(), "--qtpd-git-commit"}, options);
    EXPECT_EQ(here.exit_code, 0) << here.err;
    EXPECT_EQ(here.err, "");
    EXPECT_EQ(entries("api").size(), 1u);
}

// The real road: the installed hook, run by a real commit, and the commit comes back while the
// capture still waits for the model. (Switching the hooks on from the window is the commands'
// business and tested there.)
TEST_F(GitCaptureTest, ACommitReturnsAtOnceAndItsCaptureLandsLater) {
    auto const repo = make_repo("api");
    // Held in an optional so that the server can be destroyed in the middle of the test while the
    // capture is waiting for it.
    std::optional<testing::FakeModelServer> slow(std::in_place);
    FakeReply held = draft_reply("feature", "never sent", "s");
    // Five minutes is far beyond the 60 s the commit is given below, so a hook that waited for the
    // model would show as a timeout.
    held.delay_before = std::chrono::minutes(5);
    slow->set_reply(held);
    configure(slow->base_url(), {repo});
    ASSERT_TRUE(capture::install_git_hook(repo, testing::quietpad_exe()));

    write(repo / "README", "hello\nworld\n");
    testing::ProcessOptions options;
    options.cwd = repo;
    options.env = home_env();
    options.deadline = std::chrono::seconds(60);
    // The hook's background process keeps git's output open; send it elsewhere so that only
    // git itself is waited for.
    auto const commit = testing::run_process(
        {"sh", "-c", "exec git commit -q -a -m 'Say world' >/dev/null 2>&1"}, options);
    ASSERT_FALSE(commit.timed_out);
    ASSERT_EQ(commit.exit_code, 0);

    // The capture is running and held by the model: no entry yet.
    ASSERT_TRUE(testing::wait_until([&] { return slow->request_count() == 1; }));
    // This tells something only after the request has arrived. Checked earlier, an empty list
    // could just mean that the hook's process had not started yet.
    EXPECT_TRUE(entries("api").empty());
    EXPECT_NE(slow->requests()[0].body.find("Say world"), std::string::npos);

    // The model goes away; the capture still writes its entry, with the fallback draft.
    slow.reset();
    ASSERT_TRUE(testing::wait_until([&] { return entries("api").size() == 1; }));
    auto const entry = entry_at(entries("api")[0]);
    // With no reply to choose a tag, the fallback draft uses "update" and takes the commit's
    // subject as its title.
    EXPECT_EQ(entry.tag, "update");
    EXPECT_EQ(entry.title, "Say world");
    EXPECT_NE(entry.summary.find("Drafted without the model: "), std::string::npos)
        << entry.summary;
}

TEST_F(GitCaptureTest, WithoutAModelACommitIsLoggedByTheHook) {
    auto const repo = make_repo("web");
    configure("", {repo});
    ASSERT_TRUE(capture::install_git_hook(repo, testing::quietpad_exe()));
    git(repo, {"commit", "-q", "--allow-empty", "-m", "Nothing yet"});
    // An empty commit runs the hook too. The hook's process works in the background and may finish
    // after git has returned, so the entry is waited for.
    ASSERT_TRUE(testing::wait_until([&] { return entries("web").size() == 1; }));
    EXPECT_EQ(entry_at(entries("web")[0]).title, "Nothing yet");
}

} // namespace
} // namespace quietpad
