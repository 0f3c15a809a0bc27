#include "ai/postmortem.h"
#include "ai_fixture.h"

namespace quietpad {
namespace {

using testing::AiTest;
using testing::FakeReply;
using namespace std::chrono_literals;

std::string mock(int count) {
    return "# Session postmortem (mock)\n\nCompiled " + std::to_string(count) +
           " entries.\n\n## What happened\nMock compiled narrative \u2014 set an endpoint in "
           "Settings > AI provider for a real summary.";
}

const std::vector<std::string> kEntries = {"## Fix login\n\n**Problem:** a",
                                           "## [2026-01-02] Add cache\n\n**Fix:** b"};
constexpr std::string_view kJoined =
    "## Fix login\n\n**Problem:** a\n\n## [2026-01-02] Add cache\n\n**Fix:** b";

class CompileDocumentTest : public AiTest {};

TEST(PostmortemPrompt, IsThePartsSingleLine) {
    EXPECT_EQ(ai::kPostmortemSystemPrompt, testing::kPostmortemPrompt);
}

TEST(JoinEntries, SeparatesByTwoLineFeeds) {
    EXPECT_EQ(ai::join_entries({}), "");
    EXPECT_EQ(ai::join_entries({"a"}), "a");
    EXPECT_EQ(ai::join_entries({"a", "", "b"}), "a\n\n\n\nb");
    EXPECT_EQ(ai::join_entries(kEntries), kJoined);
}

TEST_F(CompileDocumentTest, NoEndpointGivesTheMockDocumentCountingTheTexts) {
    EXPECT_EQ(ai::compile_document({}, quick()), mock(0));
    EXPECT_EQ(ai::compile_document({"one"}, quick()), mock(1)); // "1 entries": not adjusted
    EXPECT_EQ(ai::compile_document(kEntries, quick()), mock(2));
    configure(" \t ", "m");
    EXPECT_EQ(ai::compile_document(kEntries, quick()), mock(2));
    EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(CompileDocumentTest, SendsTheJoinedEntriesWithoutJsonMode) {
    configure(server.base_url(), "qwen");
    server.set_reply(FakeReply::content("  # Session postmortem\n\nAll good.\n"));
    EXPECT_EQ(ai::compile_document(kEntries, quick()), "  # Session postmortem\n\nAll good.\n");
    ASSERT_EQ(server.request_count(), 1u);
    EXPECT_EQ(server.requests()[0].body,
              testing::expected_text_body("qwen", testing::kPostmortemPrompt, kJoined, false));
}

TEST_F(CompileDocumentTest, NoEntriesWithAnEndpointSendAnEmptyUserMessage) {
    configure(server.base_url(), "m");
    server.set_reply(FakeReply::content("empty"));
    EXPECT_EQ(ai::compile_document({}, quick()), "empty");
    EXPECT_EQ(server.requests().at(0).body,
              testing::expected_text_body("m", testing::kPostmortemPrompt, "", false));
}

TEST_F(CompileDocumentTest, AFailedCallGivesTheFallbackWithEveryEntry) {
    configure(server.base_url(), "m");
    server.set_reply(FakeReply::raw(503, ""));
    EXPECT_EQ(ai::compile_document(kEntries, quick()),
              "# Session postmortem\n\n_Local model call failed (local model server returned 503 "
              "Service Unavailable) \u2014 showing raw entries instead._\n\n" +
                  std::string(kJoined));

    server.set_reply(FakeReply::raw(200, R"({"choices":[]})"));
    EXPECT_EQ(ai::compile_document({"x"}, quick()),
              "# Session postmortem\n\n_Local model call failed (local model server returned no "
              "choices) \u2014 showing raw entries instead._\n\nx");
}

TEST_F(CompileDocumentTest, AServerThatIsDownGivesTheFallback) {
    configure("http://127.0.0.1:" + std::to_string(testing::closed_port()), "m");
    std::string const document = ai::compile_document(kEntries, quick());
    EXPECT_TRUE(document.starts_with("# Session postmortem\n\n_Local model call failed (could not "
                                     "reach local model server: "))
        << document;
    EXPECT_TRUE(
        document.ends_with(") \u2014 showing raw entries instead._\n\n" + std::string(kJoined)))
        << document;
}

TEST_F(CompileDocumentTest, ATimeOutGivesTheFallback) {
    configure(server.base_url(), "m");
    FakeReply slow = FakeReply::content("late");
    slow.delay_before = 5s;
    server.set_reply(slow);
    std::string const document = ai::compile_document({"x"}, limit(300ms));
    EXPECT_TRUE(document.starts_with("# Session postmortem\n\n_Local model call failed (could not "
                                     "reach local model server: "))
        << document;
    EXPECT_TRUE(document.ends_with("showing raw entries instead._\n\nx")) << document;
}

TEST_F(CompileDocumentTest, TheReplyIsNotInspected) {
    configure(server.base_url(), "m");
    server.set_reply(FakeReply::content(R"({"not":"markdown"})"));
    EXPECT_EQ(ai::compile_document({"x"}, quick()), R"({"not":"markdown"})");
    server.set_reply(FakeReply::content(""));
    EXPECT_EQ(ai::compile_document({"x"}, quick()), "");
}

} // namespace
} // namespace quietpad
