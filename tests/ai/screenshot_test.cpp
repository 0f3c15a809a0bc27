/*
 * Calls describe_screenshot against a fake model server and checks both the request that arrives
 * and the text that comes back. The tests that need an answer first point the vision settings at
 * the server with configure, then set a reply, then make the call. The reply has to be in place
 * before the call it answers. Every failure shows up as an empty optional, so the tests tell
 * causes apart by the setup and by the requests the servers counted.
 */
#include "ai/screenshot.h"
#include "ai_fixture.h"

namespace quietpad {
namespace {

using testing::AiTest;
using testing::FakeReply;
using namespace std::chrono_literals;

// Already base64 text: the tests expect to find it character for character after the comma of the
// data URL.
constexpr std::string_view kPng = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+"
                                  "M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";

// The body is compared as one string, so key order and spacing count as well as values. Keys stand
// in alphabetical order at each level: messages, model, temperature outside, content before role
// inside.
std::string expected_body(std::string_view model, std::string_view data_url) {
    return R"({"messages":[{"content":)" + testing::json_quote(testing::kVisionPrompt) +
           R"(,"role":"system"},{"content":[{"text":"What does this screenshot show?","type":"text"},)"
           R"({"image_url":{"url":)" +
           testing::json_quote(data_url) + R"(},"type":"image_url"}],"role":"user"}],"model":)" +
           testing::json_quote(model) + R"(,"temperature":0.2})";
}

class DescribeScreenshotTest : public AiTest {};

// expected_body is built from the test's own copy of the prompt. This ties that copy to the one
// the application uses, so a change to either must be made in both.
TEST(VisionPrompt, IsThePartsSingleLine) {
    EXPECT_EQ(ai::kVisionSystemPrompt, testing::kVisionPrompt);
}

TEST(ScreenshotDataUrl, JoinsTypeAndTextUnchanged) {
    // The plus, the slashes and the padding must survive as they are, with no percent-encoding.
    EXPECT_EQ(ai::screenshot_data_url("image/webp", "AAAA+/=="), "data:image/webp;base64,AAAA+/==");
}

TEST_F(DescribeScreenshotTest, SendsTheImageRequestExactly) {
    // The arguments are text endpoint, text model, vision endpoint, vision model. Leaving the
    // first two empty shows that vision works without a text server.
    configure("", "", server.base_url(), "llava-1.6");
    server.set_reply(FakeReply::content("A login form with a red error banner."));
    auto const description = ai::describe_screenshot("image/png", kPng, quick());
    EXPECT_EQ(description, "A login form with a red error banner.");

    auto const requests = server.requests();
    // Stops the test here when nothing arrived, because the lines below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/v1/chat/completions");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_FALSE(requests[0].header("Authorization"));
    EXPECT_EQ(requests[0].body,
              expected_body("llava-1.6", "data:image/png;base64," + std::string(kPng)));
}

TEST_F(DescribeScreenshotTest, AnEmptyModelLabelIsSentAsAnEmptyString) {
    // The request must still carry "model":"" rather than leave the key out.
    configure("", "", server.base_url(), "");
    server.set_reply(FakeReply::content("x"));
    ASSERT_TRUE(ai::describe_screenshot("image/jpeg", "abc", quick()));
    EXPECT_EQ(server.requests().at(0).body, expected_body("", "data:image/jpeg;base64,abc"));
}

TEST_F(DescribeScreenshotTest, NoVisionEndpointMeansNoRequest) {
    // Nothing has been configured yet at this point. The second call below has a vision endpoint
    // of spaces only, which counts as none even though a text server is set.
    EXPECT_EQ(ai::describe_screenshot("image/png", kPng, quick()), std::nullopt);
    configure(server.base_url(), "text-model", "   ", "llava");
    EXPECT_EQ(ai::describe_screenshot("image/png", kPng, quick()), std::nullopt);
    EXPECT_EQ(server.request_count(), 0u); // nor to the text server
}

TEST_F(DescribeScreenshotTest, OnlyTheVisionServerIsAsked) {
    testing::FakeModelServer text_server;
    configure(text_server.base_url(), "text-model", server.base_url() + "///", "llava");
    server.set_reply(FakeReply::content("vision"));
    EXPECT_EQ(ai::describe_screenshot("image/png", kPng, quick()), "vision");
    EXPECT_EQ(text_server.request_count(), 0u);
    ASSERT_EQ(server.request_count(), 1u);
    EXPECT_EQ(server.requests()[0].path, "/v1/chat/completions"); // trailing slashes removed

    // A failing vision server does not fall back to the text server.
    server.set_reply(FakeReply::raw(500, ""));
    EXPECT_EQ(ai::describe_screenshot("image/png", kPng, quick()), std::nullopt);
    EXPECT_EQ(text_server.request_count(), 0u);
}

TEST_F(DescribeScreenshotTest, TheAnswerIsTrimmedAndABlankOneIsNothing) {
    configure("", "", server.base_url(), "v");
    // Only the ends are trimmed; the spaces between the words stay.
    server.set_reply(FakeReply::content("\n\n  A blank page.  \n\n"));
    EXPECT_EQ(ai::describe_screenshot("image/png", kPng, quick()), "A blank page.");
    server.set_reply(FakeReply::content(" \n\t\n "));
    EXPECT_EQ(ai::describe_screenshot("image/png", kPng, quick()), std::nullopt);
    server.set_reply(FakeReply::content(""));
    EXPECT_EQ(ai::describe_screenshot("image/png", kPng, quick()), std::nullopt);
    // With several choices in the reply, the first one is the description.
    server.set_reply(FakeReply::contents({"first", "second"}));
    EXPECT_EQ(ai::describe_screenshot("image/png", kPng, quick()), "first");
}

TEST_F(DescribeScreenshotTest, EveryFailureIsNothing) {
    configure("", "", server.base_url(), "v");
    // Three groups: an error status, a body that is not JSON, and valid JSON without any answer
    // text. Status 200 alone is therefore not success.
    for (auto const& reply :
         {FakeReply::raw(503, "busy"), FakeReply::raw(404, ""), FakeReply::raw(200, "not json"),
          FakeReply::raw(200, ""), FakeReply::raw(200, R"({"choices":[]})"),
          FakeReply::raw(200, R"({"choices":[{"message":{"content":null}}]})"),
          FakeReply::raw(200, R"({"error":"model not loaded"})")}) {
        server.set_reply(reply);
        EXPECT_EQ(ai::describe_screenshot("image/png", kPng, quick()), std::nullopt) << reply.body;
    }
    FakeReply dropped = FakeReply::content("x");
    dropped.drop_after_headers = true;
    server.set_reply(dropped);
    EXPECT_EQ(ai::describe_screenshot("image/png", kPng, quick()), std::nullopt);

    configure("", "", "http://127.0.0.1:" + std::to_string(testing::closed_port()), "v");
    EXPECT_EQ(ai::describe_screenshot("image/png", kPng, quick()), std::nullopt);
    configure("", "", "127.0.0.1:" + std::to_string(server.port()), "v");
    EXPECT_EQ(ai::describe_screenshot("image/png", kPng, quick()), std::nullopt);
    configure("", "", "file:///etc/hostname", "v");
    EXPECT_EQ(ai::describe_screenshot("image/png", kPng, quick()), std::nullopt);
}

// A slow vision model still describes the screen as long as it answers within the limit (50
// seconds under the real 60 does, 70 does not). Scaled down to a 2-second limit: an answer after
// 1 second is described, one after 4 is not.
TEST_F(DescribeScreenshotTest, TheLimitDecidesBetweenASlowAndATooSlowAnswer) {
    configure("", "", server.base_url(), "v");
    FakeReply slow = FakeReply::content("slow but fine");
    slow.delay_before = 1000ms;
    server.set_reply(slow);
    EXPECT_EQ(ai::describe_screenshot("image/png", kPng, limit(2000ms)), "slow but fine");

    FakeReply too_slow = FakeReply::content("too late");
    too_slow.delay_before = 4000ms;
    server.set_reply(too_slow);
    EXPECT_EQ(ai::describe_screenshot("image/png", kPng, limit(2000ms)), std::nullopt);
}

TEST_F(DescribeScreenshotTest, TheDefaultLimitIsLongerThanTheTextLimit) {
    EXPECT_GT(ai::kVisionRequestTimeout, ai::kTextRequestTimeout);
    configure("", "", server.base_url(), "v");
    FakeReply slow = FakeReply::content("described");
    slow.delay_before = 1000ms;
    server.set_reply(slow);
    // No limit is passed, so this call runs under the default one.
    EXPECT_EQ(ai::describe_screenshot("image/png", kPng), "described");
}

TEST_F(DescribeScreenshotTest, ALargeScreenshotTravelsInline) {
    configure("", "", server.base_url(), "v");
    server.set_reply(FakeReply::content("big"));
    // 3 * 1024 * 1024 is 3,145,728 characters. Comparing the full body below would reveal any cut
    // or change along the way.
    std::string const base64(3u * 1024u * 1024u, 'A');
    EXPECT_EQ(ai::describe_screenshot("image/png", base64, quick()), "big");
    EXPECT_EQ(server.requests().at(0).body, expected_body("v", "data:image/png;base64," + base64));
}

} // namespace
} // namespace quietpad
