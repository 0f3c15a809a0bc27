// Reports over a generated fortnight of three projects: what each range lists, the time table
// against one computed by hand, the CSV, the narrative and the inputs a report refuses.
#include "report/fortnight_log.h"
#include "report/output.h"
#include "report/render.h"
#include "storage/settings.h"
#include "support/fake_model_server.h"
#include "support/temp_home.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quietpad::report {
namespace {

using namespace std::chrono;
using testing::FakeReply;

// Every test starts with the whole fortnight written under default_root(). Report requests carry
// no folder, so the reports find the log through that root, and a test can add entries of its own
// there before it builds one.
class ReportTest : public testing::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        testing::write_captures(default_root(), testing::fortnight());
    }

    // The text must be a valid date, as the parsed result is dereferenced without a check.
    static Day day(std::string_view text) { return *parse_day(text); }

    // An empty project list asks for every logged project. `today` defaults to the last Monday of
    // the fortnight. A refused request is recorded as a failure and gives an empty Report, so
    // callers must still check sizes before they index.
    Report build(std::string_view range, std::vector<std::string> projects = {},
                 std::string_view today = "2026-12-14") const {
        auto report = build_report({std::string(range), std::move(projects), day(today)});
        EXPECT_TRUE(report) << report.error();
        return report.value_or(Report{});
    }

    // The result refers into `report`, which must outlive it; don't pass a temporary. The static
    // `none` gives a missing name something lasting to refer to after the failure is recorded.
    static const ProjectReport& project(const Report& report, std::string_view name) {
        for (auto const& p : report.projects)
            if (p.name == name)
                return p;
        static const ProjectReport none;
        ADD_FAILURE() << "no project " << name;
        return none;
    }

    // Keeps the report's order and any repeats, so a comparison also catches a wrong order or a
    // commit listed twice.
    static std::vector<std::string> hashes(const ProjectReport& project) {
        std::vector<std::string> out;
        for (auto const& c : project.commits)
            out.push_back(c.hash);
        return out;
    }

    // Points the settings at a model endpoint. It has to run before the document is written, and a
    // test may call it again to switch to another endpoint.
    void configure_model(const std::string& endpoint) const {
        write(config_dir() / "QTPD" / "config.json",
              nlohmann::json{{"ai", {{"endpoint", endpoint}, {"model", "m"}}}}.dump());
    }
};

TEST_F(ReportTest, TheStandupOnAMondayCoversFridayAndMonday) {
    auto const report = build("standup");
    EXPECT_EQ(day_text(report.range.from), "2026-12-11");
    EXPECT_EQ(day_text(report.range.to), "2026-12-14");
    auto const& alpha = project(report, "alpha");
    // Thursday's commit is not in it; Friday's and Monday's are, in the order made.
    EXPECT_EQ(hashes(alpha), (std::vector<std::string>{"a110001", "a140001"}));
    EXPECT_EQ(alpha.commits[0].subject, "Fix the login redirect");
    // Friday's three failures become two items: the runs of `npm test` at 09:20 and 09:40 ended
    // with the same status and are counted together, and the items keep the order in which they
    // first happened.
    ASSERT_EQ(alpha.failed_commands.size(), 2u);
    EXPECT_EQ(alpha.failed_commands[0].command, "npm test");
    EXPECT_EQ(alpha.failed_commands[0].count, 2u);
    EXPECT_EQ(alpha.failed_commands[0].exit_status, "1");
    EXPECT_EQ(alpha.failed_commands[1].command, "npm run lint");
    EXPECT_EQ(alpha.failed_commands[1].count, 1u);
    ASSERT_EQ(alpha.prompts.size(), 1u);
    // Only the first line of the two-line prompt is listed.
    EXPECT_EQ(alpha.prompts[0].text, "write tests for the redirect");
    EXPECT_EQ(alpha.prompts[0].time, "14:00");
    ASSERT_EQ(alpha.browser_errors.size(), 1u);
    EXPECT_EQ(alpha.browser_errors[0].text, "TypeError: user is undefined");
    EXPECT_EQ(alpha.browser_errors[0].page, "http://localhost:3000/login");
    auto const& beta = project(report, "beta");
    // This commit is stored in Friday's folder but stamped Saturday 00:10; both days lie within
    // the range.
    EXPECT_EQ(hashes(beta), (std::vector<std::string>{"b120001"}));
    ASSERT_EQ(beta.notes.size(), 1u);
    EXPECT_EQ(beta.notes[0].text, "Check the deploy");
    // Gamma's only capture is from 2 December. The project still appears in the report, with no
    // entries, which is what the "Nothing logged" line below is made from.
    EXPECT_EQ(project(report, "gamma").entries, 0u);

    auto const markdown = render_markdown(report);
    EXPECT_TRUE(markdown.starts_with("# Standup: Friday 2026-12-11 to Monday 2026-12-14\n"))
        << markdown;
    // Alpha has five entries on Friday and two on Monday, beta has two on Friday night, so 9 in
    // all. Alpha's time is 85 + 35 = 120 minutes and beta's is 35 (23:35 to 00:10), which makes
    // 155 minutes, or 2 h 35 min.
    for (std::string_view line :
         {"\n9 entries in 2 projects, 2 h 35 min of active time.\n",
          "- 12-11 Fix the login redirect (`a110001`)\n", "- `npm test` failed 2 times (exit 1)\n",
          "- `npm run lint` failed once (exit 2)\n",
          "- 12-14 09:10 TypeError: user is undefined on `http://localhost:3000/login`\n",
          "### Agent prompts (1)\n\n- 12-11 14:00 write tests for the redirect\n",
          "- 12-11 23:50 Check the deploy\n", "Nothing logged: gamma.\n",
          "Active time: 2 h 00 min (Fri 1 h 25 min, Mon 35 min). 7 entries.\n"})
        EXPECT_NE(markdown.find(line), std::string::npos) << line << "\n" << markdown;
    EXPECT_EQ(markdown.find("a100001"), std::string::npos);
    // On a Tuesday it is Monday and Tuesday.
    EXPECT_TRUE(render_markdown(build("standup", {}, "2026-12-15"))
                    .starts_with("# Standup: Monday 2026-12-14 and Tuesday 2026-12-15\n"));
}

TEST_F(ReportTest, LastWeekListsEachCommitOnce) {
    auto const report = build("last-week");
    EXPECT_EQ(day_text(report.range.from), "2026-12-07");
    EXPECT_EQ(day_text(report.range.to), "2026-12-13");
    // Beta's Monday commit was logged at 09:00 and again at 09:25 with the same hash, and is
    // listed once. Both captures still count as activity, as the timesheet test shows with its 40
    // minutes.
    EXPECT_EQ(hashes(project(report, "beta")), (std::vector<std::string>{"b070001", "b120001"}));
    EXPECT_EQ(hashes(project(report, "alpha")), (std::vector<std::string>{"a100001", "a110001"}));
    auto const markdown = render_markdown(report);
    auto const first = markdown.find("b070001");
    ASSERT_NE(first, std::string::npos);
    // Searching on from just past the first match proves that the rendered text doesn't repeat the
    // hash either.
    EXPECT_EQ(markdown.find("b070001", first + 1), std::string::npos) << markdown;
}

TEST_F(ReportTest, TheTimesheetIsTheOneComputedByHand) {
    auto const report = build("last-week");
    // alpha: Tuesday one prompt (15); Thursday one commit (15); Friday 09:00–09:40 (40 + 15),
    // 10:30 (15) and 14:00 (15). beta: Monday 09:00–09:25 (25 + 15); Friday 23:35 to Saturday
    // 00:10, split at midnight (25 and 10).
    std::map<Day, seconds> const alpha = {
        {day("2026-12-08"), 15min}, {day("2026-12-10"), 15min}, {day("2026-12-11"), 85min}};
    std::map<Day, seconds> const beta = {
        {day("2026-12-07"), 40min}, {day("2026-12-11"), 25min}, {day("2026-12-12"), 10min}};
    EXPECT_EQ(project(report, "alpha").active, alpha);
    EXPECT_EQ(project(report, "beta").active, beta);
    EXPECT_TRUE(project(report, "gamma").active.empty());
    // Totals are summed in full and rounded last. On Friday 85 and 25 minutes show as 1.42 and
    // 0.42, but their total of 110 minutes is 1.83, not the 1.84 that adding the rounded figures
    // would give. Idle days keep their row, while gamma, with no time at all, gets no column.
    EXPECT_EQ(render_timesheet(report), "| Day | alpha | beta | Total |\n"
                                        "|---|---:|---:|---:|\n"
                                        "| Mon 2026-12-07 | 0.00 | 0.67 | 0.67 |\n"
                                        "| Tue 2026-12-08 | 0.25 | 0.00 | 0.25 |\n"
                                        "| Wed 2026-12-09 | 0.00 | 0.00 | 0.00 |\n"
                                        "| Thu 2026-12-10 | 0.25 | 0.00 | 0.25 |\n"
                                        "| Fri 2026-12-11 | 1.42 | 0.42 | 1.83 |\n"
                                        "| Sat 2026-12-12 | 0.00 | 0.17 | 0.17 |\n"
                                        "| Sun 2026-12-13 | 0.00 | 0.00 | 0.00 |\n"
                                        "| Total | 1.92 | 1.25 | 3.17 |\n");
    // Unlike the table, the CSV leaves out zero hours and totals. Rows go by day, then by project.
    EXPECT_EQ(render_csv(report), "date,project,hours\n"
                                  "2026-12-07,beta,0.67\n"
                                  "2026-12-08,alpha,0.25\n"
                                  "2026-12-10,alpha,0.25\n"
                                  "2026-12-11,alpha,1.42\n"
                                  "2026-12-11,beta,0.42\n"
                                  "2026-12-12,beta,0.17\n");
    EXPECT_NE(render_markdown(report).find(
                  "\nActive time counts each stretch of captures less than 30 minutes apart from "
                  "its first capture to its last, plus 15 minutes before the first.\n"),
              std::string::npos);
}

TEST_F(ReportTest, TheSettingsChangeTheTime) {
    // The first number is the gap in minutes that ends a stretch, the second the minutes added
    // before a stretch's first capture.
    ASSERT_TRUE(storage::settings::set_report_minutes(60, 0));
    auto const report = build("2026-12-11..2026-12-11", {"alpha"});
    // 09:00 to 10:30 is one stretch with a gap of an hour; 14:00 alone counts nothing.
    EXPECT_EQ(project(report, "alpha").active.at(day("2026-12-11")), 90min);
    // A gap of zero and a negative lead-in are refused, though a lead-in of zero was accepted
    // above. The last check shows that the refused gaps did not replace the stored 60.
    EXPECT_FALSE(storage::settings::set_report_minutes(0, 15));
    EXPECT_FALSE(storage::settings::set_report_minutes(30, -1));
    EXPECT_EQ(storage::settings::report_gap_minutes(), 60);
}

TEST_F(ReportTest, ProjectsAreTheOnesAskedForInTheirOrder) {
    // The repeated "beta" is dropped and its first place counts, so the order is the caller's and
    // not alphabetical.
    auto const report = build("standup", {"beta", "alpha", "beta"});
    ASSERT_EQ(report.projects.size(), 2u);
    EXPECT_EQ(report.projects[0].name, "beta");
    EXPECT_EQ(report.projects[1].name, "alpha");
    // A known project without captures in the range is not an error: the Markdown says so, and the
    // CSV is just its header line.
    auto const idle = build("standup", {"gamma"});
    EXPECT_NE(render_markdown(idle).find("\nNothing logged in this range.\n"), std::string::npos);
    EXPECT_EQ(render_csv(idle), "date,project,hours\n");
}

TEST_F(ReportTest, BadInputIsRefused) {
    struct Bad {
        std::string range;
        std::vector<std::string> projects;
        std::string error;
    };
    // Project names are matched against the logged projects, so "../alpha" is refused as an
    // unknown name and not followed as a path. Range errors come through with the range parser's
    // own wording. The last range has 365 + 14 = 379 days.
    Bad const cases[] = {
        {"standup", {"delta"}, "Unknown project: delta (known: alpha, beta, gamma)"},
        {"standup", {"../alpha"}, "Unknown project: ../alpha (known: alpha, beta, gamma)"},
        {"2026-12-14..2026-12-07", {}, "The range ends before it starts: 2026-12-14..2026-12-07"},
        {"2026-13-01..2026-12-07", {}, "Not a date: \"2026-13-01\" (dates are YYYY-MM-DD)"},
        {"2025-12-01..2026-12-14", {}, "Reports cover at most 366 days"},
    };
    for (auto const& c : cases) {
        auto const report = build_report({c.range, c.projects, day("2026-12-14")});
        ASSERT_FALSE(report) << c.range;
        EXPECT_EQ(report.error(), c.error);
    }
}

TEST_F(ReportTest, EntriesWithoutAReadableTimeAreCountedButNotTimed) {
    // These files join the two that the fixture wrote for this Monday. Numbers 050 and 051 keep
    // clear of its 001 and 002. One timestamp can't be parsed and the other is absent.
    auto const folder = default_root() / "alpha" / "2026-12-14" / "session-01";
    write(folder / "entry-050-note.md",
          "---\nid: entry-050-note\ntimestamp: Monday morning\ntag: decision\ntitle: Keep the "
          "old form\n---\n\nEdited by hand.\n");
    write(folder / "entry-051-note.md",
          "---\nid: entry-051-note\ntag: decision\ntitle: No time at all\n---\n\nx\n");
    auto const report = build("today", {"alpha"});
    auto const& alpha = project(report, "alpha");
    // Two entries from the fixture plus the two written here. Without a usable timestamp, an
    // entry's day can only come from its folder.
    EXPECT_EQ(alpha.entries, 4u);
    EXPECT_EQ(alpha.notes.size(), 2u);
    EXPECT_EQ(alpha.untimed, (std::vector<std::string>{"2026-12-14/session-01/entry-050-note.md",
                                                       "2026-12-14/session-01/entry-051-note.md"}));
    // Still just the fixture's captures: 08:50 to 09:10 is 20 minutes, plus 15 before the first.
    EXPECT_EQ(alpha.total_active(), 35min);
    auto const markdown = render_markdown(report);
    // The note's line has no day or time in front of its title, unlike a timed one such as "-
    // 12-11 23:50 Check the deploy".
    for (std::string_view line :
         {"2 entries have no readable time (edited by hand?): counted here, left out of the "
          "time.\n",
          "- alpha: `2026-12-14/session-01/entry-050-note.md`\n", "- Keep the old form\n"})
        EXPECT_NE(markdown.find(line), std::string::npos) << line << "\n" << markdown;
}

TEST_F(ReportTest, AModelDraftsANarrativeAboveTheDocument) {
    testing::FakeModelServer server;
    // The reply ends in a newline, which the narrative is expected to lose; the rule and blank
    // lines below it in the document are added when the two are joined.
    server.set_reply(FakeReply::content("### Done\n- Fixed the login redirect\n"));
    configure_model(server.base_url());
    auto const report = build("standup");
    auto const plain = render_markdown(report);

    auto const document = write_document(report, true);
    EXPECT_EQ(document.narrative, "### Done\n- Fixed the login redirect");
    EXPECT_EQ(document.markdown, "### Done\n- Fixed the login redirect\n\n---\n\n" + plain);
    EXPECT_EQ(document.plain, plain);
    // Must hold before requests()[0] is read.
    ASSERT_EQ(server.request_count(), 1u);
    auto const body = nlohmann::json::parse(server.requests()[0].body);
    // The fixed system prompt goes first, followed by the rendered report itself, so the model
    // sees the same text as the reader.
    EXPECT_EQ(body["messages"][0]["content"], std::string(kNarrativeSystemPrompt));
    EXPECT_EQ(body["messages"][1]["content"], plain);

    // Without asking for it, no request is made.
    EXPECT_EQ(write_document(report, false).markdown, plain);
    EXPECT_EQ(server.request_count(), 1u);
}

TEST_F(ReportTest, AFailedModelCallGivesTheDocumentAndWhy) {
    testing::FakeModelServer server;
    server.set_reply(FakeReply::raw(500, R"({"error":"out of memory"})"));
    configure_model(server.base_url());
    auto const report = build("standup");
    auto const plain = render_markdown(report);
    // An HTTP 500 doesn't fail the whole call: the report comes back complete, with no narrative
    // and with a notice above it that quotes the error.
    auto const failed = write_document(report, true);
    EXPECT_FALSE(failed.narrative);
    ASSERT_TRUE(failed.narrative_error);
    EXPECT_EQ(failed.markdown, "_No narrative: the local model call failed (" +
                                   *failed.narrative_error +
                                   ") \u2014 showing the report alone._\n\n" + plain);

    // Now no server answers at all, so the failure is in connecting and not in the reply. The
    // wording of that error isn't fixed here; the test only asks that it be quoted and that the
    // report still follow unchanged.
    configure_model("http://127.0.0.1:" + std::to_string(testing::closed_port()));
    auto const unreachable = write_document(report, true);
    ASSERT_TRUE(unreachable.narrative_error);
    EXPECT_TRUE(unreachable.markdown.ends_with(plain));
    EXPECT_NE(unreachable.markdown.find(*unreachable.narrative_error), std::string::npos);
}

TEST_F(ReportTest, TheJsonCarriesTheDocumentAndTheTimesheet) {
    auto const text = run_report({"last-week", {}, day("2026-12-14")}, Format::Json, true);
    ASSERT_TRUE(text) << text.error();
    auto const json = nlohmann::json::parse(*text);
    EXPECT_EQ(
        json["range"],
        (nlohmann::json{{"name", "last-week"}, {"from", "2026-12-07"}, {"to", "2026-12-13"}}));
    // The default gap, as this test changes no settings.
    EXPECT_EQ(json["gapMinutes"], 30);
    // With no projects asked for they come in name order, so index 1 is beta, between alpha and
    // gamma.
    EXPECT_EQ(json["projects"][1]["name"], "beta");
    // Minutes per day, not the decimal hours of the CSV: 40 here is 0.67 there.
    EXPECT_EQ(json["projects"][1]["activeByDay"],
              (nlohmann::json{{"2026-12-07", 40}, {"2026-12-11", 25}, {"2026-12-12", 10}}));
    EXPECT_EQ(json["projects"][1]["commits"].size(), 2u);
    auto const report = build("last-week");
    // The embedded texts must equal those rendered from a separately built report, so rendering
    // the same log twice has to give the same result.
    EXPECT_EQ(json["markdown"], render_markdown(report));
    EXPECT_EQ(json["csv"], render_csv(report));
    EXPECT_TRUE(json["narrative"].is_null());
    auto const csv = run_report({"last-week", {}, day("2026-12-14")}, Format::Csv, true);
    // Equal only if the result holds a value, so a refused request would fail here too.
    EXPECT_EQ(csv, render_csv(report));
}

} // namespace
} // namespace quietpad::report
