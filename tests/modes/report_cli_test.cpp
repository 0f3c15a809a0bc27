// "--qtpd-report" as a script sees it: the formats on standard output, a refused input as one
// line on standard error with status 1.
#include "platform/json.h"
#include "report/fortnight_log.h"
#include "support/process.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace quietpad {
namespace {

using namespace std::chrono_literals;

class ReportCli : public testing::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        testing::write_captures(default_root(), testing::fortnight());
    }
    testing::ProcessResult report(std::vector<std::string> args) const {
        args.insert(args.begin(), {testing::quietpad_exe().string(), "--qtpd-report"});
        testing::ProcessOptions options;
        options.env = {{"HOME", home().string()},
                       {"XDG_CONFIG_HOME", config_dir().string()},
                       {"XDG_DESKTOP_DIR", desktop().string()}};
        options.deadline = 120s;
        return testing::run_process(args, options);
    }
};

TEST_F(ReportCli, WritesEachFormat) {
    auto const csv = report({"2026-12-11..2026-12-14", "--format", "csv", "--project", "alpha"});
    ASSERT_EQ(csv.exit_code, 0) << csv.err;
    EXPECT_EQ(csv.out, "date,project,hours\n2026-12-11,alpha,1.42\n2026-12-14,alpha,0.58\n");

    auto const json = report({"2026-12-11..2026-12-14", "--format", "json"});
    ASSERT_EQ(json.exit_code, 0) << json.err;
    auto const parsed = parse_json(json.out);
    ASSERT_TRUE(parsed) << json.out;
    EXPECT_EQ((*parsed)["projects"].size(), 3u);
    EXPECT_EQ((*parsed)["projects"][0]["activeMinutes"], 120);
    EXPECT_TRUE((*parsed)["markdown"].get<std::string>().starts_with(
        "# Report: Friday 2026-12-11 to Monday 2026-12-14\n"));

    auto const markdown = report({"2026-12-14..2026-12-14"});
    ASSERT_EQ(markdown.exit_code, 0) << markdown.err;
    EXPECT_EQ(
        markdown.out,
        (*parse_json(report({"2026-12-14..2026-12-14", "--format", "json"}).out))["markdown"]);
}

TEST_F(ReportCli, RefusedInputIsOneLineAndStatusOne) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    std::string const usage = "usage: quietpad --qtpd-report "
                              "standup|today|week|last-week|FROM..TO [--project NAME]... "
                              "[--format markdown|json|csv]";
    Case const cases[] = {
        {{}, "No range given (" + usage + ")"},
        {{"week", "--format"}, "--format needs a value (" + usage + ")"},
        {{"week", "--format", "pdf"}, "Unknown format: pdf (use markdown, json or csv)"},
        {{"week", "month"}, "Unknown argument: month (" + usage + ")"},
        {{"week", "--since", "x"}, "Unknown argument: --since (" + usage + ")"},
        {{"week", "--project", "delta"}, "Unknown project: delta (known: alpha, beta, gamma)"},
        {{"2026-12-14..2026-12-07"}, "The range ends before it starts: 2026-12-14..2026-12-07"},
        {{"2026-02-29..2026-03-07"}, "Not a date: \"2026-02-29\" (dates are YYYY-MM-DD)"},
        {{"2025-06-01..2026-06-02"}, "Reports cover at most 366 days"},
    };
    for (auto const& c : cases) {
        auto const run = report(c.args);
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "QTPD report failed: " + c.err + "\n");
    }
}

TEST_F(ReportCli, TheHelpNamesTheMode) {
    testing::ProcessOptions options;
    auto const help = testing::run_process({testing::quietpad_exe().string(), "--help"}, options);
    EXPECT_NE(help.out.find("--qtpd-report RANGE [--project NAME]... [--format markdown|json|csv]"),
              std::string::npos)
        << help.out;
}

} // namespace
} // namespace quietpad
