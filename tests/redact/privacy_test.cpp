// The privacy settings and today's tally, through the real settings file in a scratch home.

#include "redact/privacy.h"
#include "redact/scrubber.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace quietpad::redact {
namespace {

class PrivacyTest : public testing::TempHome {};

TEST_F(PrivacyTest, OnByDefaultAndABadPatternIsNeverSaved) {
    EXPECT_TRUE(read_privacy().redaction);

    Privacy privacy;
    privacy.rules.own_patterns = {"ACME-[0-9]+", "", "(unclosed"};
    auto const refused = write_privacy(privacy);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("(unclosed"), std::string::npos) << refused.error();
    EXPECT_TRUE(read_privacy().rules.own_patterns.empty());

    privacy.redaction = false;
    privacy.rules.own_patterns = {"ACME-[0-9]+", "  "};
    privacy.rules.allowed = {"sk_test_fixture"};
    ASSERT_TRUE(write_privacy(privacy));
    auto const stored = read_privacy();
    EXPECT_FALSE(stored.redaction);
    EXPECT_EQ(stored.rules.own_patterns, std::vector<std::string>{"ACME-[0-9]+"});
    EXPECT_EQ(stored.rules.allowed, std::vector<std::string>{"sk_test_fixture"});
    // Off means off: the scrubber hands texts on as they are.
    auto scrubber = Scrubber::from_settings();
    EXPECT_EQ(scrubber.scrub("ACME-12 ghp_Abcdefghij0123456789ABCDEFGHIJklmnop"),
              "ACME-12 ghp_Abcdefghij0123456789ABCDEFGHIJklmnop");
}

TEST_F(PrivacyTest, AHandEditedBadPatternIsLeftOut) {
    write_config_text(R"({"privacy": {"patterns": ["(bad", "GOOD-[0-9]+"], "redaction": "yes"}})");
    auto const privacy = read_privacy();
    EXPECT_TRUE(privacy.redaction);
    EXPECT_EQ(privacy.rules.own_patterns, std::vector<std::string>{"GOOD-[0-9]+"});
}

TEST_F(PrivacyTest, TodaysTallySumsEveryScrubberAndStartsAnewEachDay) {
    write(app_data() / "redactions.json",
          R"({"date": "2001-01-01", "kinds": {"GitHub token": 40}})");
    EXPECT_TRUE(today_counts().empty());

    auto first = Scrubber::from_settings();
    first.scrub("a ghp_Abcdefghij0123456789ABCDEFGHIJklmnop and AKIAZ7QX4NR2KD5PLM3W");
    first.record();
    auto second = Scrubber::from_settings();
    second.scrub("b gho_Abcdefghij0123456789ABCDEFGHIJklmnop");
    second.record();
    // Recording twice counts once.
    second.record();
    EXPECT_EQ(today_counts(), (Counts{{"AWS access key id", 1}, {"GitHub token", 2}}));
}

} // namespace
} // namespace quietpad::redact
