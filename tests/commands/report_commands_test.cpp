// The page's report commands: the two settings of the active time, and "get_report"'s
// arguments.
#include "commands/dispatcher.h"
#include "storage/config.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace quietpad {
namespace {

// No config is written before a test, so the first read of the settings shows the defaults.
class ReportCommandsTest : public testing::TempHome {
protected:
    state::Application app;
    commands::Dispatcher dispatcher{app};
};

TEST_F(ReportCommandsTest, TheSettingsAreStoredAndChecked) {
    EXPECT_EQ(dispatcher.call("get_report_settings", {}).value(),
              (OrderedJson{{"gapMinutes", 30}, {"leadInMinutes", 15}}));
    // The setter answers with the settings now in force. A lead-in of 0 is allowed, while a gap of
    // 0 is refused below.
    EXPECT_EQ(
        dispatcher.call("set_report_settings", {{"gapMinutes", 45}, {"leadInMinutes", 0}}).value(),
        (OrderedJson{{"gapMinutes", 45}, {"leadInMinutes", 0}}));
    // The config uses other key names than the page, so the stored values are checked apart from
    // the answer.
    EXPECT_EQ(storage::read_config()["reportGapMinutes"], 45);
    EXPECT_EQ(storage::read_config()["reportLeadInMinutes"], 0);

    struct Bad {
        OrderedJson args;
        std::string error;
    };
    // Type comes before range: "30" and 30.5 fail as not whole numbers, while 0 and 1441 sit just
    // outside their limits. 9999999999 does not fit in 32 bits and must still get the range
    // message.
    Bad const cases[] = {
        {{{"gapMinutes", 0}, {"leadInMinutes", 15}},
         "The gap is a whole number of minutes from 1 to 1440"},
        {{{"gapMinutes", 30}, {"leadInMinutes", 1441}},
         "The lead-in is a whole number of minutes from 0 to 1440"},
        {{{"gapMinutes", 9999999999}, {"leadInMinutes", 15}},
         "The gap is a whole number of minutes from 1 to 1440"},
        {{{"gapMinutes", "30"}, {"leadInMinutes", 15}},
         "Invalid arguments for command set_report_settings: \"gapMinutes\" must be a whole "
         "number"},
        {{{"gapMinutes", 30.5}, {"leadInMinutes", 15}},
         "Invalid arguments for command set_report_settings: \"gapMinutes\" must be a whole "
         "number"},
    };
    for (auto const& c : cases) {
        auto const result = dispatcher.call("set_report_settings", c.args);
        ASSERT_FALSE(result) << c.args.dump();
        EXPECT_EQ(result.error(), c.error);
    }
    // A value edited by hand out of range reads as the default.
    ASSERT_TRUE(
        storage::write_config(Json{{"reportGapMinutes", -5}, {"reportLeadInMinutes", "x"}}));
    // Neither -5 nor the string "x" makes the read fail; each value falls back on its own, to 30
    // and to 15.
    EXPECT_EQ(dispatcher.call("get_report_settings", {}).value(),
              (OrderedJson{{"gapMinutes", 30}, {"leadInMinutes", 15}}));
}

TEST_F(ReportCommandsTest, GetReportReadsItsArguments) {
    // Leaving out "projects" is an error, whereas an empty array is a valid choice that gives a
    // report without projects.
    auto const missing = dispatcher.call("get_report", {{"range", "week"}, {"narrative", false}});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "Invalid arguments for command get_report: \"projects\" is missing");
    auto const empty = dispatcher.call(
        "get_report",
        {{"range", "week"}, {"projects", OrderedJson::array()}, {"narrative", false}});
    ASSERT_TRUE(empty) << empty.error();
    EXPECT_EQ((*empty)["range"]["name"], "week");
    EXPECT_TRUE((*empty)["projects"].empty());
}

} // namespace
} // namespace quietpad
