// Requests answered as they finish, and cancelled, against the real executable and a fake model
// server that holds its replies until the test lets them go.
#include "mcp/mcp_fixture.h"
#include "storage/data_root.h"
#include "storage/sessions.h"
#include "storage/settings.h"
#include "tasks/task_store.h"

#include <map>
#include <set>

namespace quietpad {
namespace {

using testing::FakeReply;
using testing::McpProcess;
using testing::wait_until;

// The server runs this many tool calls at once; one more waits for a free worker.
constexpr int kWorkers = 4;

class McpConcurrencyTest : public testing::McpTest {
protected:
    void SetUp() override {
        McpTest::SetUp();
        configure(server.base_url(), {demo, other});
        FakeReply held = draft_reply("decision", "Held note", "Drafted late.");
        held.held = true;
        server.set_reply(held);
    }

    static Json add_note(const std::string& note) {
        return {{"name", "add_note"}, {"arguments", {{"note", note}}}};
    }

    static std::string cancellation(const Json& id) {
        return Json{{"jsonrpc", "2.0"},
                    {"method", "notifications/cancelled"},
                    {"params", {{"requestId", id}, {"reason", "the user pressed Escape"}}}}
            .dump();
    }

    // Waits until the fake holds `count` drafting requests: that many add_note calls are running.
    bool model_holds(std::size_t count) {
        return wait_until([&] { return server.held_count() == count; });
    }

    // The id of a response; what came instead when it is not one.
    static Json id_of(const Json& response) {
        return response.is_object() ? response.value("id", Json()) : response;
    }

    static std::string text_of(const Json& response) {
        if (!response.is_object() || !response.contains("result"))
            return response.dump();
        return response["result"]["content"][0].value("text", "");
    }
};

TEST_F(McpConcurrencyTest, PingAndSearchAreAnsweredWhileAnAddNoteWaitsOnTheModel) {
    auto written =
        storage::write_entry(storage::data_root().value(), storage::settings::machine_id().value(),
                             {"demo",
                              "2026-01-05",
                              "session-01",
                              {"bugfix", "Parser guard", "The parser needed a guard."},
                              std::nullopt});
    ASSERT_TRUE(written) << written.error();
    auto mcp = start();

    ASSERT_TRUE(mcp->request(1, "tools/call", add_note("Slow to draft")));
    ASSERT_TRUE(model_holds(1));
    // The model has not answered: both of these come back while the note still waits.
    EXPECT_EQ(mcp->call(2, "ping"),
              (Json{{"jsonrpc", "2.0"}, {"id", 2}, {"result", Json::object()}}));
    Json const found =
        mcp->call(3, "tools/call", {{"name", "search_log"}, {"arguments", {{"query", "guard"}}}});
    EXPECT_EQ(id_of(found), 3);
    EXPECT_NE(text_of(found).find("Parser guard"), std::string::npos) << found.dump();
    EXPECT_EQ(server.held_count(), 1u);
    EXPECT_TRUE(entries("demo").size() == 1u) << "the note was written before the model answered";

    server.release_held();
    Json const noted = mcp->receive();
    EXPECT_EQ(id_of(noted), 1);
    EXPECT_NE(text_of(noted).find("title: Held note"), std::string::npos) << noted.dump();
    EXPECT_EQ(entries("demo").size(), 2u);
    auto const end = mcp->finish();
    EXPECT_EQ(end.exit_code, 0) << end.err;
    EXPECT_EQ(end.extra_out, "");
}

TEST_F(McpConcurrencyTest, ACancelledAddNoteStopsWaitingIsNotAnsweredAndWritesNothing) {
    auto mcp = start();
    ASSERT_TRUE(mcp->request("note-1", "tools/call", add_note("Never mind")));
    ASSERT_TRUE(model_holds(1));
    ASSERT_TRUE(mcp->send(cancellation("note-1")));
    // Unknown and finished ids are ignored.
    ASSERT_TRUE(mcp->send(cancellation(12345)));
    EXPECT_TRUE(mcp->call(1, "ping").contains("result"));
    ASSERT_TRUE(mcp->send(cancellation(1)));

    // Still usable: another call is answered, and it is the next line out.
    Json const listed =
        mcp->call(2, "tools/call", {{"name", "list_tasks"}, {"arguments", Json::object()}});
    EXPECT_EQ(id_of(listed), 2);

    // The model's reply is never released. Had the note gone on waiting for it, the server would
    // still be waiting at the end of input (it finishes the calls it has read) past the deadline.
    auto const end = mcp->finish();
    EXPECT_EQ(end.exit_code, 0) << end.err;
    EXPECT_EQ(end.extra_out, "");
    EXPECT_TRUE(entries("demo").empty());
}

TEST_F(McpConcurrencyTest, ACallCancelledWhileItWaitsForAWorkerNeverRuns) {
    auto mcp = start();
    for (int id = 1; id <= kWorkers; ++id)
        ASSERT_TRUE(mcp->request(id, "tools/call", add_note("Note " + std::to_string(id))));
    ASSERT_TRUE(model_holds(kWorkers));
    // Every worker waits on the model, so this call waits for one; it is cancelled there.
    ASSERT_TRUE(
        mcp->request("queued", "tools/call",
                     {{"name", "create_task"}, {"arguments", {{"title", "Must not be created"}}}}));
    ASSERT_TRUE(mcp->send(cancellation("queued")));
    EXPECT_TRUE(mcp->call("alive", "ping").contains("result"));

    server.release_held();
    std::set<Json> answered;
    for (int i = 0; i < kWorkers; ++i) {
        Json const response = mcp->receive();
        EXPECT_TRUE(response.is_object() && response.contains("result")) << response.dump();
        answered.insert(id_of(response));
    }
    EXPECT_EQ(answered, (std::set<Json>{1, 2, 3, 4}));
    auto const end = mcp->finish();
    EXPECT_EQ(end.exit_code, 0) << end.err;
    EXPECT_EQ(end.extra_out, "");
    auto const cards = tasks::list_tasks("demo");
    ASSERT_TRUE(cards) << cards.error();
    EXPECT_TRUE(cards->empty());
    EXPECT_EQ(entries("demo").size(), static_cast<std::size_t>(kWorkers));
}

TEST_F(McpConcurrencyTest, AnswersOfCallsRunTogetherCarryTheirOwnIds) {
    auto mcp = start();
    // Sent all at once; each answer must name its own card, whatever order they come in. The
    // board takes every card although the calls write it at the same time.
    constexpr int kCalls = 24;
    for (int i = 0; i < kCalls; ++i) {
        Json const id = i % 2 == 0 ? Json(i) : Json("card-" + std::to_string(i));
        ASSERT_TRUE(mcp->request(
            id, "tools/call",
            {{"name", "create_task"}, {"arguments", {{"title", "Card " + std::to_string(i)}}}}));
    }
    std::map<std::string, std::string> titles;
    for (int i = 0; i < kCalls; ++i) {
        Json const response = mcp->receive();
        ASSERT_TRUE(response.is_object() && response.contains("result")) << response.dump();
        std::string const text = text_of(response);
        auto const at = text.find("title: ");
        ASSERT_NE(at, std::string::npos) << text;
        titles[response["id"].dump()] = text.substr(at + 7, text.find('\n', at) - at - 7);
    }
    ASSERT_EQ(titles.size(), static_cast<std::size_t>(kCalls));
    for (int i = 0; i < kCalls; ++i) {
        Json const id = i % 2 == 0 ? Json(i) : Json("card-" + std::to_string(i));
        EXPECT_EQ(titles[id.dump()], "Card " + std::to_string(i)) << id.dump();
    }
    auto const cards = tasks::list_tasks("demo");
    ASSERT_TRUE(cards) << cards.error();
    std::set<std::string> ids;
    for (auto const& card : *cards)
        ids.insert(card.id);
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(kCalls));
}

} // namespace
} // namespace quietpad
