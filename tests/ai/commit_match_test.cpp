/*
 * Checks how a commit is matched to an open task card by asking a model server, from the text of
 * the request to the reading of the reply. The fixture points the settings at a fake server, a
 * test queues one reply, and the call returns either a card id with its target column or nullopt.
 * The expected request texts are built from one shared board and its written-out listing, so those
 * two must change together. Failures of transport, format or rules all come out as nullopt, so the
 * cases differ in what they feed in, not in what they see. The last test skips the server and
 * gives the reply reader its text directly.
 */
#include "ai/commit_match.h"
#include "ai_fixture.h"

namespace quietpad {
namespace {

using ai::TaskMatchResult;
using tasks::TaskCard;
using testing::AiTest;
using testing::FakeReply;
using namespace std::chrono_literals;

// Fills the fields that these tests never vary with constants, so a case names just the id,
// column, title and description that decide a match.
TaskCard card(std::string id, std::string column, std::string title, std::string description) {
    TaskCard c;
    c.id = std::move(id);
    c.column = std::move(column);
    c.title = std::move(title);
    c.description = std::move(description);
    c.tag = "task";
    c.source = "manual";
    c.created_at = "2026-01-01T00:00:00+00:00";
    c.updated_at = "2026-01-01T00:00:00+00:00";
    return c;
}

const std::vector<TaskCard> kBoard = {
    card("task-1700000000001", "todo", "Login page", "Build the login form"),
    card("task-1700000000002", "doing", "Cache", ""),
    card("task-1700000000003", "review", "Docs", "Write the README"),
};

// The listing of kBoard in board order, joined by line feeds with none after the last card. The
// empty description of the second card still leaves the blank after its colon.
constexpr std::string_view kCardList =
    "- id: task-1700000000001, column: todo, title: Login page, description: Build the login form\n"
    "- id: task-1700000000002, column: doing, title: Cache, description: \n"
    "- id: task-1700000000003, column: review, title: Docs, description: Write the README";

class MatchCommitTest : public AiTest {
protected:
    // The base SetUp runs first, then the settings name the fake server. The model name "qwen"
    // must agree with the one in the expected bodies below. Tests needing other settings call
    // configure again.
    void SetUp() override {
        AiTest::SetUp();
        configure(server.base_url(), "qwen");
    }
    // Runs one match with the server answering the given content. The subject is fixed and there
    // is no diff, so a test that checks the body after this helper must expect "subject" and "No
    // diff available."
    std::optional<TaskMatchResult> match_reply(const std::string& content,
                                               const std::vector<TaskCard>& cards = kBoard) {
        server.set_reply(FakeReply::content(content));
        return ai::match_commit_to_task(cards, "subject", std::nullopt, quick());
    }
};

TEST(TaskTrackingPrompt, IsThePartsSingleLine) {
    EXPECT_EQ(ai::kTaskTrackingSystemPrompt, testing::kTaskTrackingPrompt);
}

TEST(TaskMatchUserMessage, ListsTheCardsThenSubjectThenDiff) {
    EXPECT_EQ(ai::task_match_user_message(kBoard, "Add login form", std::string_view("+<form>")),
              "Open task cards:\n" + std::string(kCardList) +
                  "\n\nCommit subject: Add login form\n\nDiff:\n```diff\n+<form>\n```");
    EXPECT_EQ(ai::task_match_user_message(kBoard, "s", std::nullopt),
              "Open task cards:\n" + std::string(kCardList) +
                  "\n\nCommit subject: s\n\nNo diff available.");
    // An empty diff is not a missing one: it still gives a fenced block, with an empty line
    // inside, where nullopt gives the sentence above.
    EXPECT_EQ(ai::task_match_user_message({kBoard[1]}, "s", std::string_view("")),
              "Open task cards:\n- id: task-1700000000002, column: doing, title: Cache, "
              "description: \n\nCommit subject: s\n\nDiff:\n```diff\n\n```");
}

TEST_F(MatchCommitTest, SendsTheMatchingRequestExactly) {
    server.set_reply(FakeReply::content(R"({"taskId":"task-1700000000001","column":"doing"})"));
    auto const match =
        ai::match_commit_to_task(kBoard, "Add login form", std::string_view("+<form>"), quick());
    EXPECT_EQ(match, (TaskMatchResult{"task-1700000000001", tasks::Column::Doing}));
    auto const requests = server.requests();
    // A fatal check, since indexing requests[0] below would be undefined on an empty list.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/v1/chat/completions");
    EXPECT_EQ(requests[0].body,
              testing::expected_text_body(
                  "qwen", testing::kTaskTrackingPrompt,
                  "Open task cards:\n" + std::string(kCardList) +
                      "\n\nCommit subject: Add login form\n\nDiff:\n```diff\n+<form>\n```",
                  true));
}

TEST_F(MatchCommitTest, NoEndpointOrNoOpenCardMeansNoRequest) {
    // An endpoint of nothing but blanks counts as none, even with a model named.
    configure("   ", "m");
    EXPECT_EQ(ai::match_commit_to_task(kBoard, "s", std::nullopt, quick()), std::nullopt);
    configure(server.base_url(), "m");
    EXPECT_EQ(ai::match_commit_to_task({}, "s", std::nullopt, quick()), std::nullopt);
    // A list holding just a "done" card is treated like an empty one.
    EXPECT_EQ(
        ai::match_commit_to_task({card("task-9", "done", "t", "d")}, "s", std::nullopt, quick()),
        std::nullopt);
    // The count covers all the calls above. The last two had a working endpoint, so there it was
    // the lack of open cards that kept the request from being sent.
    EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(MatchCommitTest, DoneCardsPassedInAreNeitherOfferedNorMatched) {
    std::vector<TaskCard> cards = kBoard;
    // Placed between the first and second cards, so the check of the body also shows that leaving
    // it out keeps the order of the others and leaves no empty line.
    cards.insert(cards.begin() + 1, card("task-done", "done", "Old", "finished"));
    // The id does exist in the cards passed in, yet it was not offered to the model, so naming it
    // gives nothing.
    EXPECT_EQ(match_reply(R"({"taskId":"task-done","column":"done"})", cards), std::nullopt);
    EXPECT_EQ(server.requests().at(0).body,
              testing::expected_text_body("qwen", testing::kTaskTrackingPrompt,
                                          "Open task cards:\n" + std::string(kCardList) +
                                              "\n\nCommit subject: subject\n\nNo diff available.",
                                          true));
}

TEST_F(MatchCommitTest, ValidRepliesMatch) {
    EXPECT_EQ(match_reply(R"({"taskId":"task-1700000000002","column":"done"})"),
              (TaskMatchResult{"task-1700000000002", tasks::Column::Done}));
    EXPECT_EQ(
        match_reply("```json\n{\"taskId\": \"task-1700000000003\", \"column\": \"doing\"}\n```"),
        (TaskMatchResult{"task-1700000000003", tasks::Column::Doing}));
    // Member order, surrounding blanks and an unknown member such as "why" do not spoil a reply.
    EXPECT_EQ(match_reply(R"(  {"column":"done","taskId":"task-1700000000001","why":"tests"}  )"),
              (TaskMatchResult{"task-1700000000001", tasks::Column::Done}));
    // A card in a column of the user's own may go to any board column.
    EXPECT_EQ(match_reply(R"({"taskId":"task-1700000000003","column":"todo"})"),
              (TaskMatchResult{"task-1700000000003", tasks::Column::Todo}));
}

TEST_F(MatchCommitTest, NeverBackwardNorToTheColumnTheCardIsIn) {
    // "doing" back to "todo", against the prompt's "never backward": no match.
    EXPECT_EQ(match_reply(R"({"taskId":"task-1700000000002","column":"todo"})"), std::nullopt);
    // Already there: nothing would move.
    EXPECT_EQ(match_reply(R"({"taskId":"task-1700000000002","column":"doing"})"), std::nullopt);
    EXPECT_EQ(match_reply(R"({"taskId":"task-1700000000001","column":"todo"})"), std::nullopt);
    // Forward, also skipping a column: a match.
    EXPECT_EQ(match_reply(R"({"taskId":"task-1700000000001","column":"done"})"),
              (TaskMatchResult{"task-1700000000001", tasks::Column::Done}));
    EXPECT_EQ(match_reply(R"({"taskId":"task-1700000000001","column":"doing"})"),
              (TaskMatchResult{"task-1700000000001", tasks::Column::Doing}));
}

// Near misses, most with a real id: column and id compare exactly, case and blanks included, both
// members must be strings, and the object must be the whole reply apart from a lower-case json
// fence. Unlike drafting, prose around the object is not skipped.
TEST_F(MatchCommitTest, RepliesThatAreNoMatch) {
    for (auto const* reply : {
             R"({"taskId":"","column":""})",
             R"({"taskId":"","column":"done"})",
             R"({"taskId":"task-1700000000001","column":"Done"})",
             R"({"taskId":"task-1700000000001","column":"DOING"})",
             R"({"taskId":"task-1700000000001","column":"review"})",
             R"({"taskId":"task-1700000000001","column":""})",
             R"({"taskId":"task-404","column":"done"})",
             R"({"taskId":"TASK-1700000000001","column":"done"})",
             R"({"taskId":" task-1700000000001","column":"done"})",
             R"({"taskId":1700000000001,"column":"done"})",
             R"({"taskId":"task-1700000000001"})",
             R"({"column":"done"})",
             R"({"taskId":"task-1700000000001","column":null})",
             R"(The commit matches: {"taskId":"task-1700000000001","column":"done"})",
             R"({"taskId":"task-1700000000001","column":"done"} because it adds the form)",
             R"([{"taskId":"task-1700000000001","column":"done"}])",
             "```JSON\n{\"taskId\":\"task-1700000000001\",\"column\":\"done\"}\n```",
             "```",
             "",
             "nothing matches",
         }) {
        EXPECT_EQ(match_reply(reply), std::nullopt) << reply;
    }
}

TEST_F(MatchCommitTest, FailedCallsAreNoMatch) {
    server.set_reply(FakeReply::raw(503, ""));
    EXPECT_EQ(ai::match_commit_to_task(kBoard, "s", std::nullopt, quick()), std::nullopt);
    // From here the status is 200, so it is the missing choice, and next the null content, that
    // ends the match.
    server.set_reply(FakeReply::raw(200, R"({"choices":[]})"));
    EXPECT_EQ(ai::match_commit_to_task(kBoard, "s", std::nullopt, quick()), std::nullopt);
    server.set_reply(FakeReply::raw(200, R"({"choices":[{"message":{"content":null}}]})"));
    EXPECT_EQ(ai::match_commit_to_task(kBoard, "s", std::nullopt, quick()), std::nullopt);

    FakeReply slow = FakeReply::content(R"({"taskId":"task-1700000000001","column":"done"})");
    // The content would match if it came in time; the 5 s delay outlasts the 300 ms limit passed
    // below.
    slow.delay_before = 5s;
    server.set_reply(slow);
    EXPECT_EQ(ai::match_commit_to_task(kBoard, "s", std::nullopt, limit(300ms)), std::nullopt);

    configure("http://127.0.0.1:" + std::to_string(testing::closed_port()), "m");
    EXPECT_EQ(ai::match_commit_to_task(kBoard, "s", std::nullopt, quick()), std::nullopt);
    // The port is the live one, but the address has no scheme, which is enough to make the call
    // fail.
    configure("localhost:" + std::to_string(server.port()), "m");
    EXPECT_EQ(ai::match_commit_to_task(kBoard, "s", std::nullopt, quick()), std::nullopt);
}

TEST_F(MatchCommitTest, OnlyTheCardsOfferedCanMatch) {
    // A card of another board with a valid-looking id is no match for this one.
    std::vector<TaskCard> const this_board = {kBoard[0]};
    // The same reply matches in ValidRepliesMatch, where the full board is passed, so the
    // difference here is the list alone.
    EXPECT_EQ(match_reply(R"({"taskId":"task-1700000000002","column":"done"})", this_board),
              std::nullopt);
    EXPECT_EQ(match_reply(R"({"taskId":"task-1700000000001","column":"done"})", this_board),
              (TaskMatchResult{"task-1700000000001", tasks::Column::Done}));
}

TEST(ReadTaskMatch, IsStrict) {
    EXPECT_EQ(ai::read_task_match(R"({"taskId":"task-1","column":"doing"})",
                                  {card("task-1", "todo", "t", "d")}),
              (TaskMatchResult{"task-1", tasks::Column::Doing}));
    // A card already in "done" has no column after it, so "doing" is refused.
    EXPECT_EQ(ai::read_task_match(R"({"taskId":"task-1","column":"doing"})",
                                  {card("task-1", "done", "t", "d")}),
              std::nullopt);
    // Extreme nesting of unclosed braces must end as no match, without an exception or an
    // exhausted stack.
    EXPECT_EQ(ai::read_task_match(std::string(100000, '{'), {card("task-1", "todo", "t", "d")}),
              std::nullopt);
}

} // namespace
} // namespace quietpad
