/*
 * Runs call_llama_cpp against the fixture's HTTP server and checks both the bytes that go out and
 * the result that comes back. A test sets a FakeReply, makes the call, then reads the returned
 * value and the recorded requests; the reply must be set before the call and stays in force for
 * later calls of the same test. Errors are told apart by phase: no response gives the kReach
 * prefix, trouble with a 200 body gives kDecode, and an error status, an empty choices list and a
 * cancellation have texts of their own. The helpers for the address, the body and the decoding are
 * also checked without a server.
 */
#include "ai/llama_client.h"
#include "ai_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <future>
#include <set>
#include <thread>

namespace quietpad {
namespace {

using ai::AiConfig;
using ai::call_llama_cpp;
using testing::AiTest;
using testing::FakeReply;
using namespace std::chrono_literals;

// Starts the error when no response headers were obtained: bad address, refused or dropped
// connection, or time running out before the server answers.
constexpr std::string_view kReach = "could not reach local model server: ";
// Starts the error once a 200 status has arrived but its body can't be read or understood. A
// timeout can carry either prefix, depending on whether the headers came first.
constexpr std::string_view kDecode = "error decoding response body: ";

using Clock = std::chrono::steady_clock;

// Adds two shorthands to the shared fixture, so that a test spells out just the part of the call
// it is about.
class LlamaClientTest : public AiTest {
protected:
    // The default model name appears literally in the expected bodies below, so changing it means
    // changing those too.
    AiConfig config(std::string model = "qwen") const {
        return AiConfig{server.base_url(), std::move(model), "", ""};
    }
    // Fixes the texts to "sys" and "usr" and turns JSON mode on. Tests that compare a body after
    // using this helper depend on these values; those that need other texts or ReplyFormat::Text
    // call call_llama_cpp directly.
    Result<std::string> call(const AiConfig& cfg, const ai::CallOptions& options = quick()) {
        return call_llama_cpp(cfg, "sys", "usr", ai::ReplyFormat::JsonObject, options);
    }
};

TEST_F(LlamaClientTest, SendsOnePostWithTheExactCompactBodyToTheCompletionsPath) {
    server.set_reply(FakeReply::content("the reply"));
    // The user text holds a quote and a line feed, so the body check below also covers JSON
    // escaping.
    auto const reply = call_llama_cpp(config(), "You are terse.", "say \"hi\"\nthen stop",
                                      ai::ReplyFormat::JsonObject, quick());
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(*reply, "the reply");

    auto const requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/v1/chat/completions");
    // Compared byte for byte: no blanks between tokens, and members in name order at each level,
    // so content precedes role and messages precedes model. In these raw literals \" and \n are
    // the two-character JSON escapes, not a quote and a line feed.
    EXPECT_EQ(requests[0].body,
              R"({"messages":[{"content":"You are terse.","role":"system"},)"
              R"({"content":"say \"hi\"\nthen stop","role":"user"}],"model":"qwen",)"
              R"("response_format":{"type":"json_object"},"temperature":0.2})");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    // The length counts bytes of the encoded body, not characters of the message.
    EXPECT_EQ(requests[0].header("Content-Length"), std::to_string(requests[0].body.size()));
}

TEST_F(LlamaClientTest, SendsNoAuthenticationNorHeaderOfItsOwn) {
    server.set_reply(FakeReply::content("ok"));
    ASSERT_TRUE(call(config()));
    auto const requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // Header names are case-insensitive in HTTP, so they are folded to lower case before
    // comparison, and the set makes their order irrelevant.
    std::set<std::string> names;
    for (auto const& [name, value] : requests[0].headers) {
        std::string lower = name;
        // The lambda takes unsigned char because std::tolower is undefined for negative values
        // other than EOF, which a plain char may hold.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        names.insert(lower);
    }
    // httplib adds REMOTE_ADDR and friends to what it records; the wire headers are these.
    std::erase_if(names, [](const std::string& n) {
        return n == "remote_addr" || n == "remote_port" || n == "local_addr" || n == "local_port";
    });
    // The whole set is compared, so an added Authorization or User-Agent header fails the test
    // just as a missing Host would.
    EXPECT_EQ(names, (std::set<std::string>{"accept", "content-length", "content-type", "host"}));
}

TEST_F(LlamaClientTest, JsonModeOffLeavesOutResponseFormat) {
    server.set_reply(FakeReply::content("plain"));
    // In text mode the response_format member is absent altogether, not sent as null or with
    // another type.
    auto const reply = call_llama_cpp(config("m"), "s", "u", ai::ReplyFormat::Text, quick());
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(server.requests().at(0).body,
              R"({"messages":[{"content":"s","role":"system"},{"content":"u","role":"user"}],)"
              R"("model":"m","temperature":0.2})");
}

TEST_F(LlamaClientTest, AnEmptyModelLabelIsSentAsAnEmptyString) {
    // The model member stays in the body with "" as its value; an empty label neither drops the
    // member nor stops the call.
    ASSERT_TRUE(call(config("")));
    EXPECT_EQ(server.requests().at(0).body,
              R"({"messages":[{"content":"sys","role":"system"},{"content":"usr","role":"user"}],)"
              R"("model":"","response_format":{"type":"json_object"},"temperature":0.2})");
}

TEST_F(LlamaClientTest, NonAsciiStaysRawAndControlCharactersAreEscaped) {
    // C3 A9 and E2 80 94 are valid UTF-8 sequences and must pass through unchanged. The tab, the
    // byte 01 and the backslash need JSON escapes, while the forward slash does not get one.
    std::string const user = "caf\xC3\xA9 \xE2\x80\x94 tab\there\x01 back\\slash /path";
    ASSERT_TRUE(call_llama_cpp(config(), "sys", user, ai::ReplyFormat::Text, quick()));
    EXPECT_EQ(server.requests().at(0).body,
              R"({"messages":[{"content":"sys","role":"system"},)"
              "{\"content\":\"caf\xC3\xA9 \xE2\x80\x94 tab\\there\\u0001 back\\\\slash /path\","
              R"("role":"user"}],"model":"qwen","temperature":0.2})");
}

TEST_F(LlamaClientTest, IllFormedUtf8IsSentAsReplacementCharacters) {
    // The byte FF can't occur in UTF-8. It is replaced by EF BF BD, the encoding of U+FFFD, so one
    // bad byte in a user's text does not make the whole call fail.
    ASSERT_TRUE(call_llama_cpp(config(), "sys", "bad \xFF byte", ai::ReplyFormat::Text, quick()));
    EXPECT_EQ(server.requests().at(0).body,
              R"({"messages":[{"content":"sys","role":"system"},)"
              "{\"content\":\"bad \xEF\xBF\xBD byte\",\"role\":\"user\"}],"
              R"("model":"qwen","temperature":0.2})");
}

TEST_F(LlamaClientTest, TrailingSlashesAreRemovedBeforeThePathIsAppended) {
    // No slash, one slash and three slashes must all end in the same path, without a doubled slash
    // before v1.
    for (auto const* suffix : {"", "/", "///"}) {
        ASSERT_TRUE(call(AiConfig{server.base_url() + suffix, "m", "", ""})) << suffix;
    }
    auto const requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    for (auto const& request : requests)
        EXPECT_EQ(request.path, "/v1/chat/completions");
}

TEST_F(LlamaClientTest, APathAlreadyInTheEndpointStaysInFront) {
    // The client appends /v1/chat/completions to whatever path is there and does not look for an
    // existing /v1. An endpoint of base/v1 thus gives /v1/v1/chat/completions, and a configured
    // endpoint should stop before that segment.
    ASSERT_TRUE(call(AiConfig{server.base_url() + "/v1", "m", "", ""}));
    ASSERT_TRUE(call(AiConfig{server.base_url() + "/v1/", "m", "", ""}));
    ASSERT_TRUE(call(AiConfig{server.base_url() + "/proxy/llama", "m", "", ""}));
    auto const requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].path, "/v1/v1/chat/completions");
    EXPECT_EQ(requests[1].path, "/v1/v1/chat/completions");
    EXPECT_EQ(requests[2].path, "/proxy/llama/v1/chat/completions");
}

// The address is built by plain string work: strip slashes at the very end, then append the path.
// Nothing is validated here, so an empty endpoint yields the bare path and the error comes later,
// from the call.
TEST(ChatCompletionsUrl, FollowsTheAddressRule) {
    EXPECT_EQ(ai::chat_completions_url("http://127.0.0.1:8080"),
              "http://127.0.0.1:8080/v1/chat/completions");
    EXPECT_EQ(ai::chat_completions_url("http://127.0.0.1:8080///"),
              "http://127.0.0.1:8080/v1/chat/completions");
    EXPECT_EQ(ai::chat_completions_url("http://h/v1"), "http://h/v1/v1/chat/completions");
    // The last character is a blank, so the slash before it is not at the end and survives, as do
    // both blanks.
    EXPECT_EQ(ai::chat_completions_url(" http://h/ "), " http://h/ /v1/chat/completions");
    EXPECT_EQ(ai::chat_completions_url(""), "/v1/chat/completions");
    EXPECT_EQ(ai::chat_completions_url("///"), "/v1/chat/completions");
}

TEST_F(LlamaClientTest, AnEndpointWithoutASchemeIsNotReached) {
    auto const reply = call(AiConfig{"127.0.0.1:" + std::to_string(server.port()), "m", "", ""});
    ASSERT_FALSE(reply);
    EXPECT_TRUE(reply.error().starts_with(kReach)) << reply.error();
    // The message has to mention the scheme, so that the user can tell what is missing from the
    // address.
    EXPECT_NE(reply.error().find("scheme"), std::string::npos) << reply.error();
    EXPECT_GT(reply.error().size(), kReach.size());

    auto const localhost =
        call(AiConfig{"localhost:" + std::to_string(server.port()), "m", "", ""});
    ASSERT_FALSE(localhost);
    EXPECT_TRUE(localhost.error().starts_with(kReach)) << localhost.error();
    // Both calls failed before anything reached the server.
    EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(LlamaClientTest, BlanksAroundTheEndpointAreNotRemovedAndMakeItUnusable) {
    // The leading blank spoils the scheme; the trailing one ends up between the port and
    // /v1/chat/completions.
    for (auto const& endpoint : {" " + server.base_url(), server.base_url() + " "}) {
        auto const reply = call(AiConfig{endpoint, "m", "", ""});
        ASSERT_FALSE(reply) << endpoint;
        EXPECT_TRUE(reply.error().starts_with(kReach)) << reply.error();
    }
    EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(LlamaClientTest, OnlyHttpAndHttpsAddressesAreUsed) {
    write(home() / "secret.txt", "{\"choices\":[{\"message\":{\"content\":\"leaked\"}}]}");
    for (auto const& endpoint : {"file://" + home().string() + "/secret.txt#",
                                 "ftp://127.0.0.1:" + std::to_string(server.port()),
                                 std::string("gopher://127.0.0.1:1")}) {
        auto const reply = call(AiConfig{endpoint, "m", "", ""});
        ASSERT_FALSE(reply) << endpoint;
        EXPECT_TRUE(reply.error().starts_with(kReach)) << reply.error();
    }
    EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(LlamaClientTest, AnUpperCaseSchemeIsFine) {
    std::string url = server.base_url();
    // Overwrites the first four characters, the http of the base URL. URL schemes are
    // case-insensitive, so the check that admits http and https must be too.
    url.replace(0, 4, "HTTP");
    auto const reply = call(AiConfig{url, "m", "", ""});
    EXPECT_TRUE(reply) << reply.error();
}

TEST_F(LlamaClientTest, ARefusedConnectionIsUnreachable) {
    auto const reply =
        call(AiConfig{"http://127.0.0.1:" + std::to_string(testing::closed_port()), "m", "", ""});
    ASSERT_FALSE(reply);
    EXPECT_TRUE(reply.error().starts_with(kReach)) << reply.error();
    // Some reason must follow the prefix. Its wording comes from below the client and is not
    // pinned here.
    EXPECT_GT(reply.error().size(), kReach.size());
}

TEST_F(LlamaClientTest, AConnectionDroppedBeforeAnyResponseIsUnreachableAndNotRetried) {
    testing::DroppingServer dropping;
    auto const reply = call(AiConfig{dropping.base_url(), "m", "", ""});
    ASSERT_FALSE(reply);
    EXPECT_TRUE(reply.error().starts_with(kReach)) << reply.error();
    // Counts connections, as the server drops them without answering. A silent retry would make
    // this 2, and could make a model do the same work twice.
    EXPECT_EQ(dropping.connection_count(), 1u);
}

TEST_F(LlamaClientTest, AnErrorStatusNamesTheStatusAndItsReasonPhrase) {
    struct Case {
        int status;
        std::string text;
    };
    // The phrase is derived from the status number. 599 has no registered phrase, so its text ends
    // right after the number with no trailing blank. 301 is reported like the others, which shows
    // that redirects are not followed.
    for (auto const& [status, text] : std::vector<Case>{
             {503, "local model server returned 503 Service Unavailable"},
             {500, "local model server returned 500 Internal Server Error"},
             {404, "local model server returned 404 Not Found"},
             {429, "local model server returned 429 Too Many Requests"},
             {400, "local model server returned 400 Bad Request"},
             {301, "local model server returned 301 Moved Permanently"},
             {599, "local model server returned 599"},
         }) {
        // Even a body that looks like a good reply is not read.
        server.set_reply(FakeReply::raw(status, R"({"choices":[{"message":{"content":"x"}}]})"));
        auto const reply = call(config());
        ASSERT_FALSE(reply) << status;
        EXPECT_EQ(reply.error(), text);
    }
    EXPECT_EQ(server.request_count(), 7u); // one request per call, no retry
}

TEST_F(LlamaClientTest, TheBodyOfAnErrorStatusIsNotWaitedFor) {
    FakeReply slow = FakeReply::raw(503, std::string(1000, 'x'));
    // The headers come at once and the body stalls for 5 s. A client that read the body first
    // would run into its 3 s limit, so returning in under 2 s shows that the decision is made on
    // the status alone.
    slow.delay_in_body = 5s;
    server.set_reply(slow);
    auto const start = Clock::now();
    auto const reply = call(config(), limit(3s));
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error(), "local model server returned 503 Service Unavailable");
    EXPECT_LT(Clock::now() - start, 2s);
}

TEST_F(LlamaClientTest, NullContentIsADecodeError) {
    // A null content is valid JSON of the wrong type. The error gives the path to the value, the
    // type found and the type expected.
    server.set_reply(FakeReply::raw(200, R"({"choices":[{"message":{"content":null}}]})"));
    auto const reply = call(config());
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error(), "error decoding response body: invalid type at "
                             "`choices[0].message.content`: null, expected a string");
}

TEST_F(LlamaClientTest, NoChoicesIsItsOwnError) {
    // An empty array decodes without error, so the text has no kDecode prefix: the call itself
    // reports that there is nothing to return.
    server.set_reply(FakeReply::raw(200, R"({"choices":[],"usage":{}})"));
    auto const reply = call(config());
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error(), "local model server returned no choices");
}

TEST_F(LlamaClientTest, TheFirstOfSeveralChoicesIsReturnedUntrimmed) {
    // The blanks and line feeds around the first text belong to the reply and must come back
    // unchanged; callers that want them gone trim for themselves.
    server.set_reply(FakeReply::contents({"  first\n\n", "second"}));
    auto const reply = call(config());
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(*reply, "  first\n\n");
}

TEST_F(LlamaClientTest, UnreadableBodiesAreDecodeErrorsWithoutPrefix) {
    struct Case {
        std::string body;
        std::string error; // exact, or empty to check only the prefix
    };
    // Rows with an empty error are those where the text as a whole is not valid JSON, trailing
    // text included; their wording is left open. The others are valid JSON of the wrong shape,
    // with exact messages. In the last row the first choice is good and the second is not: all
    // choices are decoded before the first is returned, so the call still fails.
    for (auto const& [body, error] : std::vector<Case>{
             {"", ""},
             {"not json", ""},
             {"<html>502</html>", ""},
             {R"({"choices":[{"message":{"content":"x"}}]} trailing)", ""},
             {"[]", "error decoding response body: invalid type: array, expected a chat "
                    "completion object"},
             {"{}", "error decoding response body: missing field `choices`"},
             {R"({"choices":{}})",
              "error decoding response body: invalid type at `choices`: object, expected an "
              "array"},
             {R"({"choices":[1]})",
              "error decoding response body: invalid type at `choices[0]`: number, expected an "
              "object"},
             {R"({"choices":[{}]})",
              "error decoding response body: missing field `message` in `choices[0]`"},
             {R"({"choices":[{"message":{}}]})",
              "error decoding response body: missing field `content` in `choices[0].message`"},
             {R"({"choices":[{"message":{"content":"ok"}},{"message":{"content":3}}]})",
              "error decoding response body: invalid type at `choices[1].message.content`: "
              "number, expected a string"},
         }) {
        server.set_reply(FakeReply::raw(200, body));
        auto const reply = call(config());
        ASSERT_FALSE(reply) << body;
        EXPECT_TRUE(reply.error().starts_with(kDecode)) << reply.error();
        EXPECT_GT(reply.error().size(), kDecode.size());
        if (!error.empty()) {
            EXPECT_EQ(reply.error(), error);
        }
        // The message must stay on one line, even when the body that caused it is an HTML page or
        // broken JSON.
        EXPECT_EQ(reply.error().find('\n'), std::string::npos) << reply.error();
    }
}

TEST_F(LlamaClientTest, OtherMembersAtAnyLevelAreIgnored) {
    // Extra members surround the needed ones at the top level, in the choice and in the message,
    // some of them null. Decoding must look up just what it needs, or a server that adds a field
    // would break it.
    server.set_reply(FakeReply::raw(
        200, R"({"id":1,"choices":[{"index":0,"logprobs":null,"message":{"role":"assistant",)"
             R"("content":"fine","tool_calls":[]},"finish_reason":"stop"}],"usage":null})"));
    auto const reply = call(config());
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(*reply, "fine");
}

TEST_F(LlamaClientTest, NoResponseWithinTheLimitIsUnreachable) {
    FakeReply slow = FakeReply::content("late");
    // Nothing is sent for 5 s, far past the 300 ms limit, so time runs out while waiting for the
    // headers.
    slow.delay_before = 5s;
    server.set_reply(slow);
    auto const start = Clock::now();
    auto const reply = call(config(), limit(300ms));
    auto const took = Clock::now() - start;
    ASSERT_FALSE(reply);
    EXPECT_TRUE(reply.error().starts_with(kReach)) << reply.error();
    EXPECT_NE(reply.error().find("timed out"), std::string::npos) << reply.error();
    // The lower bound shows that the client really waited, with 50 ms of slack for timers; the
    // upper one shows that it did not sit out the server's 5 s.
    EXPECT_GE(took, 250ms);
    EXPECT_LT(took, 3s);
}

TEST_F(LlamaClientTest, RunningOutOfTimeWhileReadingTheBodyIsADecodeError) {
    FakeReply slow = FakeReply::content(std::string(2000, 'a'));
    // The same kind of timeout as above, but after the headers have arrived, so the prefix changes
    // to kDecode. The limit therefore covers reading the body as well as waiting for the response.
    slow.delay_in_body = 5s;
    server.set_reply(slow);
    auto const start = Clock::now();
    auto const reply = call(config(), limit(400ms));
    ASSERT_FALSE(reply);
    EXPECT_TRUE(reply.error().starts_with(kDecode)) << reply.error();
    EXPECT_NE(reply.error().find("timed out"), std::string::npos) << reply.error();
    EXPECT_LT(Clock::now() - start, 3s);
}

TEST_F(LlamaClientTest, AConnectionDroppedDuringTheBodyIsADecodeError) {
    FakeReply dropped = FakeReply::content("never sent");
    // The counterpart of the dropped connection above: here a status was received, so the loss
    // counts as a decode error. It is not retried either.
    dropped.drop_after_headers = true;
    server.set_reply(dropped);
    auto const reply = call(config());
    ASSERT_FALSE(reply);
    EXPECT_TRUE(reply.error().starts_with(kDecode)) << reply.error();
    EXPECT_EQ(server.request_count(), 1u);
}

TEST_F(LlamaClientTest, ASlowButTimelyReplyIsRead) {
    FakeReply slow = FakeReply::content("worth the wait");
    // Two pauses of 300 ms, before the headers and inside the body, add up to 600 ms and stay well
    // under the 3 s limit. A pause alone must not end the call.
    slow.delay_before = 300ms;
    slow.delay_in_body = 300ms;
    server.set_reply(slow);
    auto const reply = call(config(), limit(3s));
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(*reply, "worth the wait");
}

TEST_F(LlamaClientTest, TextAndVisionCallsHaveTheirOwnDefaultLimits) {
    EXPECT_EQ(ai::kTextRequestTimeout, 45s);
    EXPECT_EQ(ai::kVisionRequestTimeout, 60s);
    // An unset timeout means that the caller has made no choice, which leaves room for the
    // separate text and vision defaults.
    EXPECT_EQ(ai::CallOptions{}.timeout, std::nullopt);
    // With the default limit a reply that takes a moment is still read.
    FakeReply slow = FakeReply::content("ok");
    slow.delay_before = 1200ms;
    server.set_reply(slow);
    auto const reply = call_llama_cpp(config(), "s", "u", ai::ReplyFormat::JsonObject);
    ASSERT_TRUE(reply) << reply.error();
}

TEST_F(LlamaClientTest, ACancelledCallStopsWaitingForTheModel) {
    // With no flag in the options by default, the cancellation below can come just from the
    // enclosing CancelScope.
    EXPECT_EQ(ai::CallOptions{}.cancel, nullptr);
    FakeReply held = FakeReply::content("too late");
    held.held = true;
    server.set_reply(held);
    // Declared before the future on purpose: locals are destroyed in reverse order and a
    // std::async future waits in its destructor, so the flag outlives the thread that reads it
    // even when an ASSERT leaves early.
    ai::CancelFlag cancelled{false};
    // The options are made inside the scope, as a tool call of the MCP server makes them: the
    // cancellation reaches the transport without being passed on by hand. The limit is the
    // application's own, far past the test's deadline.
    auto pending = std::async(std::launch::async, [&] {
        ai::CancelScope const scope(cancelled);
        return call_llama_cpp(config(), "s", "u", ai::ReplyFormat::JsonObject);
    });
    // Waits until the server holds the request, so that the flag is raised during the wait for a
    // reply and not before the request is sent. The 20 s bound keeps a broken client from hanging
    // the test.
    auto const until = Clock::now() + 20s;
    while (server.held_count() == 0 && Clock::now() < until)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(server.held_count(), 1u);
    cancelled = true;
    auto const reply = pending.get();
    ASSERT_FALSE(reply);
    // A cancellation has a fixed text with neither prefix, so callers can tell it from a server
    // that is down.
    EXPECT_EQ(reply.error(), "the request was cancelled");
}

TEST_F(LlamaClientTest, AnEnormousBodyIsAbandonedAsADecodeError) {
    FakeReply huge;
    // Four times the cap set below. The cap of 1024 * 1024 bytes appears in the error as 1048576.
    huge.filler_bytes = 4u * 1024u * 1024u;
    server.set_reply(huge);
    ai::CallOptions options = quick();
    options.max_reply_bytes = 1024u * 1024u;
    auto const reply = call(config(), options);
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error(),
              "error decoding response body: the reply is larger than 1048576 bytes");
}

TEST_F(LlamaClientTest, TheDefaultReplyCapStopsABodyPastIt) {
    FakeReply huge;
    huge.filler_bytes = ai::kMaxReplyBytes + 1024u * 1024u;
    server.set_reply(huge);
    // The generous limit leaves time to receive all bytes up to the cap. A timeout in the body
    // would have the same prefix, hence the check for "larger than" below.
    auto const reply = call(config(), limit(30s));
    ASSERT_FALSE(reply);
    EXPECT_TRUE(reply.error().starts_with(kDecode)) << reply.error();
    EXPECT_NE(reply.error().find("larger than"), std::string::npos) << reply.error();
}

TEST_F(LlamaClientTest, ALargeReplyWithinTheCapIsReturnedWhole) {
    // Three MiB won't arrive in a single read, so the full comparison would show a lost, repeated
    // or misplaced piece.
    std::string const content(3u * 1024u * 1024u, 'z');
    server.set_reply(FakeReply::content(content));
    auto const reply = call(config());
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(*reply, content);
}

TEST_F(LlamaClientTest, EachCallOpensAConnectionOfItsOwn) {
    server.set_reply(FakeReply::content("ok"));
    ASSERT_TRUE(call(config()));
    ASSERT_TRUE(call(config()));
    auto const requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // cpp-httplib records the peer's port: a reused connection would show the same one.
    ASSERT_TRUE(requests[0].header("REMOTE_PORT"));
    EXPECT_NE(requests[0].header("REMOTE_PORT"), requests[1].header("REMOTE_PORT"));
}

TEST_F(LlamaClientTest, CallsRunAtTheSameTimeEachOnItsOwnConnection) {
    FakeReply slow = FakeReply::content("parallel");
    slow.delay_before = 1000ms;
    server.set_reply(slow);
    auto const start = Clock::now();
    // All four calls are started before the first get(). std::launch::async matters, as deferred
    // calls would run one by one inside get() and break the time bound.
    std::vector<std::future<Result<std::string>>> calls;
    for (int i = 0; i < 4; ++i)
        calls.push_back(std::async(std::launch::async, [&, i] {
            // The index is captured by value because the loop changes it while the threads start.
            // The 10 s limit exceeds the 4 s of a serial run, so lost parallelism shows up in the
            // elapsed time and not as a timeout.
            return call_llama_cpp(config(), "s", "user " + std::to_string(i),
                                  ai::ReplyFormat::JsonObject, limit(10s));
        }));
    for (auto& c : calls) {
        auto const reply = c.get();
        ASSERT_TRUE(reply) << reply.error();
        EXPECT_EQ(*reply, "parallel");
    }
    EXPECT_LT(Clock::now() - start, 3000ms); // one after the other would take 4 s
    EXPECT_EQ(server.request_count(), 4u);
}

TEST_F(LlamaClientTest, LoopbackTrafficBypassesAConfiguredProxy) {
    // The proxy address is a closed port, so a client that used it would be refused. The no_proxy
    // variables are cleared so that the bypass must come from the client itself and not from the
    // environment.
    std::string const proxy = "http://127.0.0.1:" + std::to_string(testing::closed_port());
    ::setenv("http_proxy", proxy.c_str(), 1);
    ::setenv("HTTP_PROXY", proxy.c_str(), 1);
    ::unsetenv("NO_PROXY");
    ::unsetenv("no_proxy");
    server.set_reply(FakeReply::content("direct"));
    auto const reply = call(config());
    ::unsetenv("http_proxy");
    ::unsetenv("HTTP_PROXY");
    // The proxy variables are cleared before this point because a failed ASSERT leaves the test at
    // once and would otherwise leave them set for later tests.
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(*reply, "direct");
}

TEST(DecodeChatReply, ReadsEveryChoiceInOrder) {
    // The decoder returns the content of all choices, and an empty string counts as content. An
    // empty list is a success here; turning it into an error is left to call_llama_cpp. Blanks
    // around the JSON are accepted.
    auto const contents = ai::decode_chat_reply(
        R"({"choices":[{"message":{"content":"a"}},{"message":{"content":""}}]})");
    ASSERT_TRUE(contents) << contents.error();
    EXPECT_EQ(*contents, (std::vector<std::string>{"a", ""}));
    auto const none = ai::decode_chat_reply(R"( {"choices":[]} )");
    ASSERT_TRUE(none) << none.error();
    EXPECT_TRUE(none->empty());
}

TEST(ChatRequestBody, IsCompactWithMembersInNameOrder) {
    // The arguments come as model, system text, user text, but the output order follows the member
    // names, which puts messages ahead of model.
    EXPECT_EQ(ai::chat_request_body("m", "s", "u", ai::ReplyFormat::JsonObject),
              R"({"messages":[{"content":"s","role":"system"},{"content":"u","role":"user"}],)"
              R"("model":"m","response_format":{"type":"json_object"},"temperature":0.2})");
}

} // namespace
} // namespace quietpad
