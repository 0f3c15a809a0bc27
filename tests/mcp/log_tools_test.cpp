// The log tools (list_projects, search_log, read_log, add_note) against the real executable.
#include "capture/manual_capture.h"
#include "commands/folder_commands.h"
#include "mcp/mcp_fixture.h"
#include "platform/clock.h"
#include "state/application.h"
#include "storage/config.h"
#include "storage/data_root.h"
#include "storage/projects.h"
#include "storage/sessions.h"
#include "storage/settings.h"

namespace quietpad {
namespace {

// Runs the real executable as a tool server and checks what its log tools answer and what they
// leave on disk. A test first fills the log, through entry() or by writing entry files itself,
// then starts a server process, calls tools and compares their text. The test and the server are
// separate processes that share the log on disk, so what one writes the other has to find there.
// The fixture's member server is the fake model; many tests hide it behind a local server, the
// tool process, and those that need both call the process mcp. Replies for the model are queued
// before the call that uses them.
class McpLogToolsTest : public testing::McpTest {
protected:
    static std::string today() { return platform::local_date(std::chrono::system_clock::now()); }

    // Writes through the storage code inside the test's own process. The caller passes neither id
    // nor timestamp, so tests that expect them in a heading take them from the returned entry.
    static storage::SessionEntry entry(const std::string& project, const std::string& date,
                                       const std::string& session, const std::string& tag,
                                       const std::string& title, const std::string& summary) {
        auto written = storage::write_entry(
            storage::data_root().value(), storage::settings::machine_id().value(),
            {project, date, session, {tag, title, summary}, std::nullopt});
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not
        // compile in a function that returns one. After a failed write the caller goes on with an
        // empty entry.
        EXPECT_TRUE(written) << written.error();
        return written.value_or(storage::SessionEntry{});
    }

    // Matches case and line breaks exactly, so a wanted part ending in "\n" also proves that the
    // line ends there.
    static bool holds(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
};

TEST_F(McpLogToolsTest, ListProjectsNamesTheWatchedFoldersAndTheDefault) {
    // Started in other, the second watched folder, so the last check can't pass just because the
    // tools fell back to the first one.
    auto server = start(other);
    std::string const text = ok_text(*server, "list_projects", Json::object());
    EXPECT_TRUE(holds(text, "- demo: " + demo.string() + "\n")) << text;
    EXPECT_TRUE(holds(text, "- other: " + other.string() + "\n")) << text;
    EXPECT_TRUE(holds(text, "the tools use other.")) << text;
}

TEST_F(McpLogToolsTest, WithoutAProjectTheWatchedFolderHoldingTheCwdIsUsedElseTheFirst) {
    // Both summaries hold the query word and the titles differ, so the title in an answer tells
    // which project was searched.
    entry("demo", "2026-01-05", "session-01", "note", "in demo", "marker");
    entry("other", "2026-01-05", "session-01", "note", "in other", "marker");
    fs::create_directories(other / "deep" / "er");
    struct Case {
        fs::path cwd;
        std::string want;
    };
    const Case kCases[] = {
        {demo, "in demo"},
        {other / "deep" / "er", "in other"},
        {home(), "in demo"}, // in no watched folder: the first one
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.cwd);
        // The working directory is fixed when a process starts, so each case needs a server of its
        // own.
        auto server = start(c.cwd);
        std::string const text = ok_text(*server, "search_log", {{"query", "marker"}});
        EXPECT_TRUE(holds(text, c.want)) << text;
        // Both projects hold a match, so a count of one proves that the other project was left
        // out.
        EXPECT_TRUE(holds(text, "1 entry ")) << text;
    }
}

TEST_F(McpLogToolsTest, SearchLogAnswersTheReviewSearchAsText) {
    // The first entry matches in title and summary, the third in its title alone, the second
    // nowhere. The count of 2 below therefore also shows that an entry with two matches is counted
    // once, and the query in capitals that case is ignored.
    entry("demo", "2026-01-04", "session-01", "bugfix", "Fix the flaky parser test",
          "The **parser** test was Flaky on CI.");
    entry("demo", "2026-01-05", "session-02", "feature", "Export to PDF", "No match here.");
    entry("demo", "2026-01-06", "session-01", "note", "Flaky again", "Retry added.");
    auto server = start();

    std::string const text = ok_text(*server, "search_log", {{"query", "FLAKY"}});
    EXPECT_TRUE(holds(text, "2 entries in project demo match \"FLAKY\"")) << text;
    // The machine id is part of the entry's id and is not fixed by the test, so the expected
    // heading is built from the stored setting.
    auto const machine = storage::settings::machine_id().value();
    EXPECT_TRUE(holds(text, "## 2026-01-04 · session-01 · entry-001-" + machine +
                                "-bugfix\n"
                                "[bugfix] Fix the flaky parser test\n\n"
                                "The **parser** test was Flaky on CI.\n"))
        << text;
    EXPECT_FALSE(holds(text, "Export to PDF")) << text;
    // Newest day first.
    EXPECT_LT(text.find("2026-01-06"), text.find("2026-01-04")) << text;

    // Of the two matches the limit keeps the newer, 2026-01-06. The answer has to say that
    // something was left out, and its wording changes to the singular.
    std::string const limited = ok_text(*server, "search_log", {{"query", "flaky"}, {"limit", 1}});
    EXPECT_TRUE(holds(limited, "1 entry in project demo matches")) << limited;
    EXPECT_TRUE(holds(limited, "There are more")) << limited;
    EXPECT_FALSE(holds(limited, "2026-01-04")) << limited;

    // A search without hits is a normal result and not a tool error, and the whole text is
    // compared.
    EXPECT_EQ(ok_text(*server, "search_log", {{"query", "zebracorn"}}),
              "No entries in project demo match \"zebracorn\".");
    EXPECT_TRUE(
        holds(ok_text(*server, "search_log", {{"query", "PDF"}, {"limit", 100}}), "Export to PDF"));
}

TEST_F(McpLogToolsTest, SearchLogStopsAtTheReviewViewsCap) {
    // One entry more than the cap of 100. With exactly 100, a search that stopped at the cap would
    // look the same as one that had found everything.
    for (int i = 0; i < 101; ++i)
        entry("demo", "2026-02-01", "session-01", "note", "hit " + std::to_string(i), "same");
    auto server = start();
    std::string const text = ok_text(*server, "search_log", {{"query", "same"}, {"limit", 100}});
    EXPECT_TRUE(holds(text, "100 entries in project demo match")) << text.substr(0, 300);
    EXPECT_TRUE(holds(text, "The search stops at 100 hits")) << text.substr(0, 300);
    // With no limit given, the answer still leaves out some of the 101 matches and must say so.
    EXPECT_TRUE(holds(ok_text(*server, "search_log", {{"query", "same"}}), "There are more"));
}

TEST_F(McpLogToolsTest, ToolFailuresAreResultsTheAgentCanActOn) {
    // Gives "retired" a folder in the data root although it is not watched. This separates two
    // refusals of add_note: a project with a log but no watched folder, and "nope", which has
    // neither.
    fs::create_directories(default_root() / "retired");
    auto server = start();
    struct Case {
        std::string tool;
        Json arguments;
        std::string want; // a part of the message
    };
    // Project and session ids become folder names under the data root, so values with ".." or a
    // slash must be refused as names. "2026-02-30" has the right shape but is no calendar day,
    // while "yesterday" fails on the shape.
    const Case kCases[] = {
        {"search_log", {{"query", "x"}, {"project", "nope"}}, "Unknown project \"nope\""},
        {"search_log", {{"query", "x"}, {"project", "../demo"}}, "Invalid project name"},
        {"search_log", {{"query", "x"}, {"project", ".."}}, "Invalid project name"},
        {"search_log", {{"query", "   "}}, "The query is blank"},
        {"read_log", {{"date", "2026-02-30"}}, "Invalid date \"2026-02-30\""},
        {"read_log", {{"date", "yesterday"}}, "write it as YYYY-MM-DD"},
        {"read_log", {{"session", "../../etc"}}, "Invalid session id"},
        {"read_log", {{"project", "a/b"}}, "Invalid project name"},
        {"add_note", {{"note", "x"}, {"project", "nope"}}, "Unknown project \"nope\""},
        {"add_note",
         {{"note", "x"}, {"project", "retired"}},
         "\"retired\" is not a watched project"},
    };
    // One server takes all the cases in turn, so each call also shows that the failure before it
    // did not end the process.
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.tool + " " + c.arguments.dump());
        std::string const text = error_text(*server, c.tool, c.arguments);
        EXPECT_TRUE(holds(text, c.want)) << text;
    }
    // Nothing was written outside the data root, nor a project made inside it.
    EXPECT_FALSE(fs::exists(default_root() / "nope"));
    // The blank query, the bad dates and the bad session name no project and so fall to demo. A
    // refused call must not create that project's log folder either.
    EXPECT_FALSE(fs::exists(default_root() / "demo"));
}

TEST_F(McpLogToolsTest, ReadLogShowsADayOrOneSessionAsMarkdown) {
    auto const first = entry("demo", "2026-03-01", "session-01", "bugfix", "First", "One.");
    auto const second = entry("demo", "2026-03-01", "session-01", "note", "Second", "Two.");
    entry("demo", "2026-03-01", "session-02", "feature", "Third", "Three.");
    entry("demo", "2026-02-27", "session-01", "note", "Older", "Before.");
    auto server = start();

    std::string const day = ok_text(*server, "read_log", {{"date", "2026-03-01"}});
    std::string const want_first =
        "### " + first.id + " · bugfix · First · " + first.timestamp + "\n\nOne.\n\n";
    // Compared from the very start of the text, which fixes the order of day title, session
    // heading and first entry, with the entry's own id and timestamp in its heading.
    EXPECT_TRUE(day.starts_with("# demo · 2026-03-01\n\n## session-01\n\n" + want_first)) << day;
    EXPECT_TRUE(holds(day, "### " + second.id + " · note · Second")) << day;
    // Entries are grouped by session: the second entry of session-01 comes before the heading of
    // session-02.
    EXPECT_LT(day.find("Second"), day.find("## session-02")) << day;
    EXPECT_TRUE(holds(day, "Three.")) << day;
    EXPECT_FALSE(holds(day, "Older")) << day;

    std::string const one =
        ok_text(*server, "read_log", {{"date", "2026-03-01"}, {"session", "session-02"}});
    EXPECT_TRUE(holds(one, "Third")) << one;
    EXPECT_FALSE(holds(one, "First")) << one;

    // An unknown session on a day that has entries is an error, and the message lists the sessions
    // to choose from. A day with no entries, checked next, is an ordinary answer that names the
    // latest days, newest first.
    std::string const missing =
        error_text(*server, "read_log", {{"date", "2026-03-01"}, {"session", "session-09"}});
    EXPECT_TRUE(holds(missing, "Sessions that day: session-01, session-02.")) << missing;

    EXPECT_EQ(ok_text(*server, "read_log", {{"date", "2026-03-02"}}),
              "No entries on 2026-03-02 in project demo. Latest days with entries: 2026-03-01, "
              "2026-02-27.");
    // Without a date read_log takes today, so the expected text is built with today().
    EXPECT_EQ(ok_text(*server, "read_log", {{"project", "other"}}),
              "No entries on " + today() + " in project other. The project's log is empty.");
}

TEST_F(McpLogToolsTest, AddNoteDraftsTheNoteAndTheDiffIntoTodaysSession) {
    configure(server.base_url(), {demo, other});
    server.push_reply(draft_reply("bugfix", "Parser accepts empty input", "**Fix:** a guard."));
    // Leaves an uncommitted change of one added line, which is where the "+1" and the zero after
    // it in the expected summary come from. The sign before that zero is the Unicode minus, not a
    // hyphen.
    write(demo / "README", "hello\nempty input guard\n");
    auto mcp = start();

    std::string const text =
        ok_text(*mcp, "add_note", {{"note", "Fixed the crash on empty input"}});
    auto const written = entries("demo");
    // ASSERT, because written[0] is used from here on and would be out of range if nothing had
    // been written.
    ASSERT_EQ(written.size(), 1u) << text;
    auto const stored = entry_at(written[0]);
    EXPECT_EQ(stored.tag, "bugfix");
    EXPECT_EQ(stored.title, "Parser accepts empty input");
    // The model's summary, then the facts of the capture: the file changed and not committed.
    EXPECT_EQ(stored.summary,
              "**Fix:** a guard.\n\n**Files changed, not committed:**\n\n- `README` (+1 \u22120)");
    EXPECT_EQ(written[0].parent_path(), default_root() / "demo" / today() / "session-01");
    // The id and timestamp are made while the note is stored, so they are read back from the file
    // and the rest of the reply is compared word for word.
    EXPECT_EQ(text, "Added an entry to today's log of project demo.\nid: " + stored.id +
                        "\ntitle: Parser accepts empty input\ntag: bugfix\ntime: " +
                        stored.timestamp + "\npath: " + written[0].string() + "\n");

    // The first request the model received: it must carry the agent's note and also the added line
    // of the diff.
    std::string const message = user_message(0);
    EXPECT_TRUE(holds(message, "Fixed the crash on empty input")) << message;
    EXPECT_TRUE(holds(message, "+empty input guard")) << message;
}

TEST_F(McpLogToolsTest, AddNoteWithoutAModelKeepsTheNote) {
    // No configure() call here, so no model is set up by this test. The server starts outside the
    // watched folders, which is why each call names its project.
    auto server = start(home());
    std::string const text =
        ok_text(*server, "add_note", {{"note", "Chose SQLite over files"}, {"project", "other"}});
    auto const written = entries("other");
    ASSERT_EQ(written.size(), 1u) << text;
    auto const stored = entry_at(written[0]);
    // Drafted without the model, a note is logged as one.
    EXPECT_EQ(stored.tag, "note");
    // With no model to draft a title, this short note becomes the title as it stands.
    EXPECT_EQ(stored.title, "Chose SQLite over files");
    // A second note goes to the same session of today.
    ok_text(*server, "add_note", {{"note", "Second thought"}, {"project", "other"}});
    auto const both = entries("other");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[1].parent_path(), written[0].parent_path());
    EXPECT_TRUE(holds(ok_text(*server, "read_log", {{"project", "other"}}), "Second thought"));
}

// The search answers from an index kept beside the log; whoever writes an entry after a search
// (the server itself, a hook's tool process, the desktop, a hand), the next search finds it.
TEST_F(McpLogToolsTest, WhatEachWriterLogsIsFoundByTheNextSearch) {
    // One server stays up for the whole test and is searched before anything is logged. Each later
    // count, from 1 to 4, then depends on it noticing an entry that arrived after an earlier
    // search.
    auto server = start();
    auto const search = [&] { return ok_text(*server, "search_log", {{"query", "quokka"}}); };
    EXPECT_TRUE(holds(search(), "No entries in project demo match")) << search();

    ok_text(*server, "add_note", {{"note", "quokka noted by the agent"}});
    EXPECT_TRUE(holds(search(), "1 entry ")) << search();

    write(demo / "README", "hello\nquokka\n");
    git(demo, {"commit", "-q", "-a", "-m", "Teach the quokka"});
    testing::ProcessOptions options;
    // The commit is captured by a separate process, which has to reach the same log as the running
    // server; the count of 2 fails if it writes elsewhere.
    options.env = home_env();
    auto const commit = testing::run_process(
        {testing::quietpad_exe().string(), "--qtpd-git-commit", demo.string()}, options);
    ASSERT_EQ(commit.exit_code, 0) << commit.err;
    EXPECT_TRUE(holds(search(), "2 entries ")) << search();

    entry("demo", today(), "session-01", "note", "quokka by the desktop", "b");
    EXPECT_TRUE(holds(search(), "3 entries ")) << search();

    // Goes round the storage writer and puts the file under a day years older than the others, so
    // looking again at recent days alone would miss it.
    write(default_root() / "demo" / "2020-01-01" / "session-01" / "entry-001-note.md",
          storage::format_entry("entry-001-note", "2020-01-01T10:00:00+00:00", "note",
                                "quokka by hand", std::nullopt, "b"));
    EXPECT_TRUE(holds(search(), "4 entries ")) << search();
}

// A note or prompt with markdown rules and a YAML block reads back with every "---" line.
TEST_F(McpLogToolsTest, ReadLogAndSearchLogKeepTheDashLinesOfABody) {
    // Entry files mark off their header with "---" lines too, so a body that starts with one and
    // has more further down shows whether the reader stops at the right line.
    std::string const body = "---\nname: plan\n---\n\nStep one\n\n---\n\nStep two";
    auto const written = entry("demo", "2026-03-01", "session-01", "prompt", "Plan", body);
    EXPECT_EQ(written.summary, body);
    auto server = start();

    std::string const day = ok_text(*server, "read_log", {{"date", "2026-03-01"}});
    EXPECT_TRUE(holds(day, "\n\n" + body + "\n\n")) << day;
    // The query matches the last line of the body, which lies after every dash line, so the text
    // behind them must be searchable as well.
    std::string const hits = ok_text(*server, "search_log", {{"query", "step two"}});
    EXPECT_TRUE(holds(hits, "[prompt] Plan\n\n" + body + "\n")) << hits;
}

// Newest first where the search says so: across days, sessions and the entries of one session
// (entry-1000 is newer than entry-999, though its id sorts before entry-101). A day read whole
// is in the order it was written.
TEST_F(McpLogToolsTest, SearchLogIsNewestFirstAndReadLogInTheOrderWritten) {
    // Writes the files directly because the test needs ids of its own choosing. All entries of a
    // day get the same timestamp, so their order can come only from the session and the number in
    // the id, not from the time.
    auto const put = [&](const std::string& date, const std::string& session, const std::string& id,
                         const std::string& title) {
        write(default_root() / "demo" / date / session / (id + ".md"),
              storage::format_entry(id, date + "T10:00:00+00:00", "note", title, std::nullopt,
                                    "match"));
    };
    put("2026-03-01", "session-01", "entry-100-note", "first");
    put("2026-03-01", "session-01", "entry-999-note", "second");
    put("2026-03-01", "session-01", "entry-1000-note", "third");
    put("2026-03-01", "session-02", "entry-001-note", "fourth");
    put("2026-02-28", "session-01", "entry-001-note", "older day");
    auto server = start();

    std::string const hits = ok_text(*server, "search_log", {{"query", "match"}});
    std::vector<std::string> const newest_first = {"fourth", "third", "second", "first",
                                                   "older day"};
    // Compares neighbours, so five titles need four checks. The "] " in front and the line break
    // behind tie each match to a title line such as "[note] third".
    for (std::size_t i = 1; i < newest_first.size(); ++i)
        EXPECT_LT(hits.find("] " + newest_first[i - 1] + "\n"),
                  hits.find("] " + newest_first[i] + "\n"))
            << newest_first[i - 1] << " before " << newest_first[i] << "\n"
            << hits;

    std::string const day = ok_text(*server, "read_log", {{"date", "2026-03-01"}});
    // The dots around a title match the layout of an entry heading, id · tag · title · timestamp.
    // The session heading stands in the list so that entry 1000 must come before it and "fourth"
    // after it.
    std::vector<std::string> const as_written = {"· first ·", "· second ·", "· third ·",
                                                 "## session-02", "· fourth ·"};
    for (std::size_t i = 1; i < as_written.size(); ++i)
        EXPECT_LT(day.find(as_written[i - 1]), day.find(as_written[i]))
            << as_written[i - 1] << " before " << as_written[i] << "\n"
            << day;
}

// Two watched folders both named "api" are two projects: the second is named after where it is,
// the name is kept in the settings, and every capture of each folder (a note through the server,
// from its folder or by name, a note from the window, a commit) lands in its own log with its
// own diff.
TEST_F(McpLogToolsTest, TwoFoldersOfOneNameKeepSeparateLogs) {
    configure(server.base_url(), {demo, other});
    auto const work = make_repo("work/api");
    auto const oss = make_repo("oss/api");
    {
        // This application lives only in the block, so the one created after it has to get the
        // folders and their names from what was saved.
        state::Application app;
        // Loads the configured folders first, so that the two new ones are added behind demo and
        // other.
        app.state.watched_folders.with(
            [](std::vector<fs::path>& folders) { folders = storage::load_watched_folders(); });
        auto const added_work = commands::add_watched_folder(app, work.string());
        ASSERT_TRUE(added_work) << added_work.error();
        auto const added_oss = commands::add_watched_folder(app, oss.string());
        ASSERT_TRUE(added_oss) << added_oss.error();
    }
    // work/api came first and keeps its folder's name, so it needs no stored name. oss/api would
    // clash with it and is named after its parent and itself, "oss-api"; the exact comparison
    // shows that it is the one name saved.
    EXPECT_EQ(storage::read_config()["projectNames"], (Json{{oss.string(), "oss-api"}}));

    // The names as a fresh start of the window loads them.
    state::Application app;
    app.state.watched_folders.with(
        [](std::vector<fs::path>& folders) { folders = storage::load_watched_folders(); });
    auto const shown = commands::get_watched_folders(app);
    ASSERT_TRUE(shown) << shown.error();
    std::vector<std::pair<std::string, std::string>> names;
    for (auto const& project : *shown)
        names.emplace_back(project.name, project.path);
    EXPECT_EQ(names, (std::vector<std::pair<std::string, std::string>>{{"demo", demo.string()},
                                                                       {"other", other.string()},
                                                                       {"api", work.string()},
                                                                       {"oss-api", oss.string()}}));

    write(work / "README", "hello\nwork change\n");
    write(oss / "README", "hello\noss change\n");
    // One reply for each capture below: two notes through the server, one from the window and two
    // commits.
    for (int i = 0; i < 5; ++i)
        server.push_reply(draft_reply("note", "Drafted " + std::to_string(i), "s"));

    fs::create_directories(oss / "src");
    // Started in a folder below oss, so a note without a project must find its way to oss-api and
    // not to api or to the first watched folder.
    auto mcp = start(oss / "src");
    std::string const listed = ok_text(*mcp, "list_projects", Json::object());
    EXPECT_TRUE(holds(listed, "- api: " + work.string() + "\n")) << listed;
    EXPECT_TRUE(holds(listed, "- oss-api: " + oss.string() + "\n")) << listed;
    EXPECT_TRUE(holds(listed, "the tools use oss-api.")) << listed;

    std::string const from_oss = ok_text(*mcp, "add_note", {{"note", "note in oss"}});
    EXPECT_TRUE(holds(from_oss, "project oss-api.")) << from_oss;
    ok_text(*mcp, "add_note", {{"note", "note in work"}, {"project", "api"}});
    auto const window = capture::manual_capture(app.state, {}, "oss-api", "window note");
    ASSERT_TRUE(window) << window.error();

    // Committed after the three notes, which are expected to show these changes while still
    // uncommitted. The same lines then make up the diff of each commit.
    git(work, {"commit", "-q", "-a", "-m", "Work commit"});
    git(oss, {"commit", "-q", "-a", "-m", "Oss commit"});
    for (auto const& repo : {work, oss}) {
        testing::ProcessOptions options;
        options.env = home_env();
        auto const commit = testing::run_process(
            {testing::quietpad_exe().string(), "--qtpd-git-commit", repo.string()}, options);
        EXPECT_EQ(commit.exit_code, 0) << commit.err;
    }

    // Each request as the model saw it: the note or subject with its own folder's diff.
    struct Want {
        std::string note, diff, not_diff;
    };
    // Listed in the order the captures ran, since the index is also the number of the request to
    // the model. Each capture ends before the next begins, which keeps that order fixed; moving
    // one above means moving its row here.
    const Want kWant[] = {
        {"note in oss", "+oss change", "work change"},
        {"note in work", "+work change", "oss change"},
        {"window note", "+oss change", "work change"},
        {"Work commit", "+work change", "oss change"},
        {"Oss commit", "+oss change", "work change"},
    };
    for (std::size_t i = 0; i < std::size(kWant); ++i) {
        SCOPED_TRACE(kWant[i].note);
        std::string const message = user_message(i);
        EXPECT_TRUE(holds(message, kWant[i].note)) << message;
        EXPECT_TRUE(holds(message, kWant[i].diff)) << message;
        // The unwanted text has no leading "+", so the other folder's line is caught as a context
        // line too, not just as an added one.
        EXPECT_FALSE(holds(message, kWant[i].not_diff)) << message;
    }
    // api holds its note and its commit; oss-api holds the note from its folder, the window note
    // and its commit.
    EXPECT_EQ(entries("api").size(), 2u);
    EXPECT_EQ(entries("oss-api").size(), 3u);
}

} // namespace
} // namespace quietpad
