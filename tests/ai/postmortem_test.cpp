/*
 * Checks how a list of Markdown entries becomes one document, either written by the model or
 * assembled locally as a digest. With an endpoint configured, the entries are joined and sent as
 * the user message, and the reply is returned as it is. Without one, or when the call fails,
 * compile_document builds the digest and, after a failure, puts the reason under the title. The
 * caller thus gets a document in each of these cases, not an error. Tests that need the model call
 * configure and set the server's reply before compiling.
 */
#include "ai/postmortem.h"
#include "ai_fixture.h"

namespace quietpad {
namespace {

using testing::AiTest;
using testing::FakeReply;
using namespace std::chrono_literals;

// A session as the compile view sends it: a commit, the same command failing twice with two
// statuses, another failing command, a browser error and a note, each with its facts block.
const std::vector<std::string> kSession = {
    "## Retry login\n\n**Problem:** p\n\n**Commit:** `abc1234`  \n**Branch:** `main`",
    "## shell command failed (exit 2): make test\n\nshell command failed (exit 2): make "
    "test\n\n**Command:**\n\n```\nmake test\n```\n\n**Exit status:** 2  \n**Folder:** `/w`",
    "## shell command failed (exit 1): npm run lint\n\nx\n\n**Command:**\n\n```\nnpm run "
    "lint\n```\n\n**Exit status:** 1",
    "## [2026-01-02] shell command failed (exit 1): make test\n\n**Command:**\n\n```\nmake "
    "test\n```\n\n**Exit status:** 1",
    "## TypeError in login\n\nTypeError\n\n**Page:** `http://localhost:3000/`",
    "## Try the token cache next\n\nTry the token cache next",
};
// Runs parallel to kSession: the tag at an index belongs to the entry at that index. The "ui"
// entry sits between two "update" ones to show that grouping gathers entries that are not
// neighbours.
const std::vector<std::string> kSessionTags = {"bugfix", "update", "update",
                                               "update", "ui",     "update"};
// The digest of kSession without its title, so that tests can put a failure reason in between. The
// two make test failures merge into one line with statuses 2 and 1 in order of appearance, despite
// the date in the second heading. Tag sections follow first appearance, bugfix, update, ui, and
// not the alphabet. Entry headings go down one level from ## to ###. The browser error is listed
// under its tag but not among the notes.
constexpr std::string_view kDigestBody =
    "6 entries.\n\n"
    "## Commits\n\n- `abc1234` Retry login\n\n"
    "## Failing commands\n\n- ` make test ` failed 2 times (exit 2, 1)\n"
    "- ` npm run lint ` failed once (exit 1)\n\n"
    "## Notes\n\n- Try the token cache next\n\n"
    "## Tag: bugfix\n\n### Retry login\n\n**Problem:** p\n\n**Commit:** `abc1234`  \n"
    "**Branch:** `main`\n\n"
    "## Tag: update\n\n### shell command failed (exit 2): make test\n\nshell command failed "
    "(exit 2): make test\n\n**Command:**\n\n```\nmake test\n```\n\n**Exit status:** 2  \n"
    "**Folder:** `/w`\n\n"
    "### shell command failed (exit 1): npm run lint\n\nx\n\n**Command:**\n\n```\nnpm run "
    "lint\n```\n\n**Exit status:** 1\n\n"
    "### [2026-01-02] shell command failed (exit 1): make test\n\n**Command:**\n\n```\nmake "
    "test\n```\n\n**Exit status:** 1\n\n"
    "### Try the token cache next\n\nTry the token cache next\n\n"
    "## Tag: ui\n\n### TypeError in login\n\nTypeError\n\n**Page:** `http://localhost:3000/`";

// The second heading carries a date to show that joining leaves headings as they are.
const std::vector<std::string> kEntries = {"## Fix login\n\n**Problem:** a",
                                           "## [2026-01-02] Add cache\n\n**Fix:** b"};
constexpr std::string_view kJoined =
    "## Fix login\n\n**Problem:** a\n\n## [2026-01-02] Add cache\n\n**Fix:** b";

// Adds nothing to the fixture but a suite name. Until a test calls configure, no endpoint is set.
class CompileDocumentTest : public AiTest {};

TEST(PostmortemPrompt, IsThePartsSingleLine) {
    // The request checks below use the same fixture constant, so a change to the prompt has to be
    // matched there.
    EXPECT_EQ(ai::kPostmortemSystemPrompt, testing::kPostmortemPrompt);
}

TEST(JoinEntries, SeparatesByTwoLineFeeds) {
    EXPECT_EQ(ai::join_entries({}), "");
    EXPECT_EQ(ai::join_entries({"a"}), "a");
    // An empty entry is kept, not skipped: the separators on both sides of it meet and give four
    // line feeds.
    EXPECT_EQ(ai::join_entries({"a", "", "b"}), "a\n\n\n\nb");
    EXPECT_EQ(ai::join_entries(kEntries), kJoined);
}

TEST_F(CompileDocumentTest, NoEndpointGivesThePlainDigest) {
    EXPECT_EQ(ai::compile_document(kSession, kSessionTags, quick()),
              "# Session digest\n\n" + std::string(kDigestBody));
    // An endpoint made of blanks counts as none, even with a model name set. This differs from the
    // client, which takes blanks in an address literally and fails.
    configure(" \t ", "m");
    EXPECT_EQ(ai::compile_document({}, quick()), "# Session digest\n\n0 entries.");
    // Without tags every entry is listed under one heading.
    EXPECT_EQ(ai::compile_document({"one"}, quick()),
              "# Session digest\n\n1 entry.\n\n## Notes\n\n- (untitled)\n\n## "
              "Entries\n\n### (untitled)\n\none");
    // The server was running all along, so a count of zero shows that no digest above attempted a
    // call.
    EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(CompileDocumentTest, SendsTheJoinedEntriesWithoutJsonMode) {
    configure(server.base_url(), "qwen");
    // The leading blanks and the final line feed must survive, as the reply is not trimmed.
    server.set_reply(FakeReply::content("  # Session postmortem\n\nAll good.\n"));
    EXPECT_EQ(ai::compile_document(kEntries, quick()), "  # Session postmortem\n\nAll good.\n");
    ASSERT_EQ(server.request_count(), 1u);
    EXPECT_EQ(server.requests()[0].body,
              testing::expected_text_body("qwen", testing::kPostmortemPrompt, kJoined, false));
}

TEST_F(CompileDocumentTest, NoEntriesWithAnEndpointSendAnEmptyUserMessage) {
    configure(server.base_url(), "m");
    server.set_reply(FakeReply::content("empty"));
    // An empty list does not short-circuit to the digest once an endpoint is set: the model is
    // still asked, with the empty string that join_entries gives for no entries.
    EXPECT_EQ(ai::compile_document({}, quick()), "empty");
    EXPECT_EQ(server.requests().at(0).body,
              testing::expected_text_body("m", testing::kPostmortemPrompt, "", false));
}

TEST_F(CompileDocumentTest, AFailedCallGivesTheDigestWithTheReason) {
    configure(server.base_url(), "m");
    server.set_reply(FakeReply::raw(503, ""));
    // The client's error text is inserted unchanged between the title and the entry count; the
    // rest equals the digest made without an endpoint.
    EXPECT_EQ(ai::compile_document(kSession, kSessionTags, quick()),
              "# Session digest\n\nCompiled without the model: local model server returned 503 "
              "Service Unavailable\n\n" +
                  std::string(kDigestBody));

    // A 200 without choices falls back in the same way as an error status. The entry is a bare
    // heading, so the document ends right after "### x" with no empty body.
    server.set_reply(FakeReply::raw(200, R"({"choices":[]})"));
    EXPECT_EQ(ai::compile_document({"## x"}, quick()),
              "# Session digest\n\nCompiled without the model: local model server returned no "
              "choices\n\n1 entry.\n\n## Notes\n\n- x\n\n## Entries\n\n### x");
}

TEST_F(CompileDocumentTest, AServerThatIsDownOrSlowGivesTheDigest) {
    configure("http://127.0.0.1:" + std::to_string(testing::closed_port()), "m");
    std::string const down = ai::compile_document(kSession, kSessionTags, quick());
    // What follows the prefix depends on the system's own message, so the test pins the start and
    // the end of the document and leaves the middle open.
    EXPECT_TRUE(down.starts_with("# Session digest\n\nCompiled without the model: could not "
                                 "reach local model server: "))
        << down;
    EXPECT_TRUE(down.ends_with(kDigestBody)) << down;

    configure(server.base_url(), "m");
    FakeReply slow = FakeReply::content("late");
    // The 5 s delay outlasts the 300 ms limit before any headers arrive, which is why a slow
    // server gives the same opening as one that is down.
    slow.delay_before = 5s;
    server.set_reply(slow);
    std::string const late = ai::compile_document(kSession, kSessionTags, limit(300ms));
    EXPECT_TRUE(late.starts_with("# Session digest\n\nCompiled without the model: could not "
                                 "reach local model server: "))
        << late;
    EXPECT_TRUE(late.ends_with(kDigestBody)) << late;
}

TEST_F(CompileDocumentTest, TheReplyIsNotInspected) {
    configure(server.base_url(), "m");
    // JSON is returned as the document even though Markdown was asked for; there is no check of
    // the form and no fallback.
    server.set_reply(FakeReply::content(R"({"not":"markdown"})"));
    EXPECT_EQ(ai::compile_document({"x"}, quick()), R"({"not":"markdown"})");
    // An empty reply is still a successful call, so the result is an empty document and not the
    // digest.
    server.set_reply(FakeReply::content(""));
    EXPECT_EQ(ai::compile_document({"x"}, quick()), "");
}

} // namespace
} // namespace quietpad
