// One report three ways: the terminal's `--qtpd-report`, the MCP tool "report" and the page's
// command "get_report" give the same document over a generated fortnight.
#include "commands/dispatcher.h"
#include "mcp_fixture.h"
#include "report/fortnight_log.h"

#include <gtest/gtest.h>

namespace quietpad {
namespace {

using testing::McpProcess;

class ReportToolTest : public testing::McpTest {
protected:
    void SetUp() override {
        McpTest::SetUp();
        testing::write_captures(default_root(), testing::fortnight());
    }

    testing::ProcessResult cli(std::vector<std::string> args) const {
        args.insert(args.begin(), {testing::quietpad_exe().string(), "--qtpd-report"});
        testing::ProcessOptions options;
        options.env = home_env();
        return testing::run_process(args, options);
    }

    Result<OrderedJson> page(const OrderedJson& args) {
        state::Application app;
        commands::Dispatcher dispatcher{app};
        return dispatcher.call("get_report", args);
    }
};

TEST_F(ReportToolTest, TheTerminalTheAgentAndTheWindowGetTheSameReport) {
    struct Case {
        std::string range;
        std::vector<std::string> projects;
    };
    // Ranges given by their days, so that today's date does not matter.
    Case const cases[] = {{"2026-12-07..2026-12-13", {}},
                          {"2026-12-11..2026-12-14", {"beta", "alpha"}},
                          {"2026-11-30..2026-12-14", {"gamma"}}};
    auto server = start();
    for (auto const& c : cases) {
        std::vector<std::string> args = {c.range};
        for (auto const& name : c.projects)
            args.insert(args.end(), {"--project", name});
        auto const terminal = cli(args);
        ASSERT_EQ(terminal.exit_code, 0) << terminal.err;
        EXPECT_EQ(terminal.err, "");

        Json arguments = {{"range", c.range}};
        if (!c.projects.empty())
            arguments["projects"] = c.projects;
        EXPECT_EQ(ok_text(*server, "report", arguments), terminal.out) << c.range;

        auto const window =
            page({{"range", c.range}, {"projects", c.projects}, {"narrative", true}});
        ASSERT_TRUE(window) << window.error();
        EXPECT_EQ((*window)["markdown"], terminal.out) << c.range;

        // The CSV the same way.
        args.insert(args.end(), {"--format", "csv"});
        auto const csv = cli(args);
        ASSERT_EQ(csv.exit_code, 0) << csv.err;
        arguments["format"] = "csv";
        EXPECT_EQ(ok_text(*server, "report", arguments), csv.out);
        EXPECT_EQ((*window)["csv"], csv.out);
    }
    // The watched projects come first when none are named, with nothing logged.
    auto const all = cli({"2026-12-07..2026-12-13"});
    EXPECT_NE(all.out.find("\nNothing logged: demo, other, gamma.\n"), std::string::npos)
        << all.out;
    EXPECT_NE(all.out.find("\n## alpha\n"), std::string::npos);
}

TEST_F(ReportToolTest, BadInputIsTheToolsOwnError) {
    auto server = start();
    struct Case {
        Json arguments;
        std::string error;
    };
    Case const cases[] = {
        {{{"range", "2026-12-07..2026-12-01"}},
         "The range ends before it starts: 2026-12-07..2026-12-01"},
        {{{"range", "2026-12-07..next"}}, "Not a date: \"next\" (dates are YYYY-MM-DD)"},
        {{{"range", "2025-01-01..2026-12-31"}}, "Reports cover at most 366 days"},
        {{{"range", "week"}, {"projects", {"delta"}}},
         "Unknown project: delta (known: demo, other, alpha, beta, gamma)"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(error_text(*server, "report", c.arguments), c.error) << c.arguments.dump();
    // Arguments the schema refuses are refused as invalid parameters, before the tool runs.
    Case const invalid[] = {
        {{{"range", "week"}, {"projects", {1}}}, "Argument \"projects\" must be a string"},
        {{{"range", "week"}, {"projects", "alpha"}}, "Argument \"projects\" must be an array"},
        {{{"range", "week"}, {"format", "pdf"}},
         "Argument \"format\" must be one of [\"markdown\",\"json\",\"csv\"]"},
    };
    for (auto const& c : invalid) {
        auto const response = call_tool(*server, "report", c.arguments);
        EXPECT_EQ(response["error"]["code"], -32602) << response.dump();
        EXPECT_EQ(response["error"]["message"], c.error) << response.dump();
    }
}

TEST_F(ReportToolTest, TheReplyPassesTheRedaction) {
    // Made up for this test; an entry edited by hand after it was captured.
    constexpr std::string_view kToken = "ghp_Abcdefghij0123456789ABCDEFGHIJklmnop";
    write(default_root() / "alpha" / "2026-12-11" / "session-01" / "entry-099-decision.md",
          "---\nid: entry-099-decision\ntimestamp: 2026-12-11T16:00:00+01:00\ntag: decision\n"
          "title: Use the token " +
              std::string(kToken) + "\n---\n\nx\n");
    auto server = start();
    auto const text = ok_text(*server, "report", {{"range", "2026-12-11..2026-12-11"}});
    EXPECT_EQ(text.find(kToken), std::string::npos) << text;
    EXPECT_NE(text.find("- 16:00 Use the token [redacted: GitHub token]\n"), std::string::npos)
        << text;
}

} // namespace
} // namespace quietpad
