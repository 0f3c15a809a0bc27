/*
 * Checks how model servers are found on local ports, how one configured server is judged, and how
 * captures use the same rules. Probes come from a built-in list or an environment variable,
 * find_model_servers asks each port for its models, and check_model sends a real drafting request
 * and turns the outcome into a verdict. The fake servers imitate the different kinds, so each test
 * can expect the behaviour of that kind. They must outlive the calls that use their ports.
 */
#include "ai/drafting.h"
#include "ai/model_check.h"
#include "ai/server_finder.h"
#include "ai_fixture.h"
#include "support/fake_model_kinds.h"

#include <cstdlib>

namespace quietpad {
namespace {

using ai::FoundServer;
using ai::Verdict;
using testing::FakeKindServer;
using testing::ServerKind;
using namespace std::chrono_literals;

// Holds the three keys the draft schema requires, so a server answering with it passes as a
// working model.
constexpr std::string_view kDraft = R"({"tag":"bugfix","title":"Fix login","summary":"s"})";

/// Sets the probe list for one test and takes it away again.
class ProbeList {
public:
    // The last argument makes setenv replace a value that is already there. The variable belongs
    // to the whole process, so the object must live as long as the calls that read it.
    explicit ProbeList(const std::string& value) {
        ::setenv(ai::kModelPortsVariable, value.c_str(), 1);
    }
    ~ProbeList() { ::unsetenv(ai::kModelPortsVariable); }
};

// Builds one item of the probe list, for example "a=5001".
std::string pair(std::string_view kind, int port) {
    return std::string(kind) + "=" + std::to_string(port);
}

TEST(ServerProbes, TheUsualPortsOrTheListedOnes) {
    ::unsetenv(ai::kModelPortsVariable);
    // The variable was removed just before, so a value from the developer's shell cannot replace
    // the defaults. Their order is part of the expectation.
    auto const defaults = ai::server_probes();
    ASSERT_EQ(defaults.size(), 4u);
    EXPECT_EQ(defaults[0].port, 8080);
    EXPECT_EQ(defaults[1].port, 11434);
    EXPECT_EQ(defaults[2].port, 1234);
    EXPECT_EQ(defaults[3].port, 8000);

    // Three of the seven items survive. Spaces around name and port are trimmed, "bad" has no
    // equals sign, 0 and 70000 are outside the port range, and "12a" is not wholly a number.
    // "=5003" is kept although its name is empty.
    ProbeList const list("Ollama=5001, LM Studio = 5002 ,bad,x=0,y=70000,z=12a,=5003");
    auto const listed = ai::server_probes();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].kind, "Ollama");
    EXPECT_EQ(listed[0].port, 5001);
    EXPECT_EQ(listed[1].kind, "LM Studio");
    EXPECT_EQ(listed[1].port, 5002);
    EXPECT_EQ(listed[2].port, 5003);
}

TEST(ModelLists, ReadTheIdsOrRefuseAnotherShape) {
    // An entry with an empty id or none at all is skipped without spoiling the rest, so four
    // entries give two names.
    EXPECT_EQ(ai::parse_model_list(
                  R"({"object":"list","data":[{"id":"a"},{"id":""},{"x":1},{"id":"b"}]})"),
              (std::vector<std::string>{"a", "b"}));
    // An empty list is a valid answer from a server without models. It differs from the empty
    // optional below, which means the reply had another shape.
    EXPECT_EQ(ai::parse_model_list(R"({"object":"list","data":[]})"), std::vector<std::string>{});
    EXPECT_FALSE(ai::parse_model_list("<html>hello</html>"));
    EXPECT_FALSE(ai::parse_model_list(R"({"models":[]})"));
    EXPECT_EQ(ai::parse_ollama_tags(R"({"models":[{"name":"llama3:8b","size":1}]})"),
              (std::vector<std::string>{"llama3:8b"}));
    EXPECT_FALSE(ai::parse_ollama_tags(R"({"data":[]})"));
}

// Every kind answers with its models; a closed port, a web server that is no model server and a
// port that never answers are left out, and the silent one does not hold the look past its limit.
TEST(FindModelServers, ListsWhatAnsweredWithItsModels) {
    FakeKindServer const llama(ServerKind::LlamaServer, {"/models/qwen2.5-7b.gguf"}, "");
    FakeKindServer const ollama(ServerKind::Ollama, {"llama3.1:8b", "qwen2.5:7b"}, "");
    FakeKindServer const lm_studio(ServerKind::LmStudio, {"qwen2.5-7b-instruct"}, "");
    FakeKindServer const vllm(ServerKind::Vllm, {"Qwen/Qwen2.5-7B-Instruct"}, "");
    // Answers with status 200, so only the body shows that it is no model server.
    testing::FakeModelServer web;
    web.set_reply(testing::FakeReply::raw(200, "<!doctype html><p>my web app</p>"));
    testing::SilentPort const silent;
    std::vector<ai::ServerProbe> const probes = {{"llama-server or llamafile", llama.port()},
                                                 {"Ollama", ollama.port()},
                                                 {"LM Studio", lm_studio.port()},
                                                 {"vLLM", vllm.port()},
                                                 {"web", web.port()},
                                                 {"closed", testing::closed_port()},
                                                 {"silent", silent.port()}};

    auto const start = std::chrono::steady_clock::now();
    auto const found = ai::find_model_servers(probes, 500ms);
    // Generous: only a look that ignored its limit would come near it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);

    // Whole vectors are compared, so results must keep the order of the probes, with the last
    // three simply absent.
    std::vector<FoundServer> const want = {
        {"llama-server or llamafile", llama.base_url(), {"/models/qwen2.5-7b.gguf"}},
        {"Ollama", ollama.base_url(), {"llama3.1:8b", "qwen2.5:7b"}},
        {"LM Studio", lm_studio.base_url(), {"qwen2.5-7b-instruct"}},
        {"vLLM", vllm.base_url(), {"Qwen/Qwen2.5-7B-Instruct"}},
    };
    EXPECT_EQ(found, want);
}

TEST(FindModelServers, NothingListeningFindsNothing) {
    ProbeList const list(pair("a", testing::closed_port()) + "," +
                         pair("b", testing::closed_port()));
    EXPECT_EQ(ai::find_model_servers(ai::server_probes(), 500ms), std::vector<FoundServer>{});
}

TEST(FindModelServers, OllamaIsKnownByItsOwnListOnAnyPort) {
    FakeKindServer const ollama(ServerKind::Ollama, {"mistral:7b"}, "");
    // The probe calls this port vLLM, but the result says Ollama: the name in a probe gives way to
    // what the server's own answer shows.
    auto const found = ai::find_model_servers({{"vLLM", ollama.port()}}, 2s);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].kind, "Ollama");
}

// --- the Test button ---------------------------------------------------------------------------

class ModelCheckTest : public testing::AiTest {};

TEST_F(ModelCheckTest, EachVerdictFromARealRequest) {
    FakeKindServer const llama(ServerKind::LlamaServer, {"/m/q.gguf"}, std::string(kDraft));
    FakeKindServer const prose(ServerKind::LlamaServer, {"/m/q.gguf"}, "Sure, here is a summary.");
    FakeKindServer const ollama(ServerKind::Ollama, {"llama3.1:8b", "qwen2.5:7b"},
                                std::string(kDraft));
    FakeKindServer const lm_studio(ServerKind::LmStudio, {"qwen2.5-7b-instruct"},
                                   std::string(kDraft));
    FakeKindServer const vllm(ServerKind::Vllm, {"Qwen/Qwen2.5-7B"}, std::string(kDraft));
    testing::SilentPort const silent;
    server.set_reply(testing::FakeReply::raw(500, ""));
    std::string const closed = "http://127.0.0.1:" + std::to_string(testing::closed_port());

    struct Case {
        std::string name;
        ai::AiConfig config;
        Verdict want;
        // The model the check reports: the configured name, even when the check fails, or the
        // server's first listed one when none was configured. from_list tells the two apart.
        std::string want_model;
        bool from_list;
    };
    // Each config gives the text endpoint and model, then the two vision values, left empty here.
    // The vLLM endpoint ends in a slash, which must not break the request.
    Case const cases[] = {
        {"llama-server ignores the model",
         {llama.base_url(), "", "", ""},
         Verdict::works,
         "/m/q.gguf",
         true},
        {"a reply that is not a draft",
         {prose.base_url(), "x", "", ""},
         Verdict::not_json,
         "x",
         false},
        {"Ollama without a model takes the first listed",
         {ollama.base_url(), "", "", ""},
         Verdict::works,
         "llama3.1:8b",
         true},
        {"Ollama with a model not pulled",
         {ollama.base_url(), "nope", "", ""},
         Verdict::model_not_found,
         "nope",
         false},
        {"LM Studio takes the schema form",
         {lm_studio.base_url(), "qwen2.5-7b-instruct", "", ""},
         Verdict::works,
         "qwen2.5-7b-instruct",
         false},
        {"vLLM with its model",
         {vllm.base_url() + "/", "Qwen/Qwen2.5-7B", "", ""},
         Verdict::works,
         "Qwen/Qwen2.5-7B",
         false},
        {"nothing listening", {closed, "m", "", ""}, Verdict::unreachable, "m", false},
        {"no endpoint", {"  ", "m", "", ""}, Verdict::unreachable, "m", false},
        {"a server error", {server.base_url(), "m", "", ""}, Verdict::failed, "m", false},
        {"a silent server",
         {"http://127.0.0.1:" + std::to_string(silent.port()), "m", "", ""},
         Verdict::timed_out,
         "m",
         false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The one-second limit is what ends the silent server's case as timed_out.
        auto const check = ai::check_model(c.config, limit(1s));
        // Compares names instead of enum values so that a failure prints readable text, followed
        // by the check's detail.
        EXPECT_EQ(ai::verdict_name(check.verdict), ai::verdict_name(c.want)) << check.detail;
        EXPECT_EQ(check.model, c.want_model);
        EXPECT_EQ(check.model_from_list, c.from_list);
        // Even a working server gets a message.
        EXPECT_FALSE(check.message.empty());
    }
    // LM Studio refused the JSON mode once and was asked again with the draft's schema.
    auto const bodies = lm_studio.chat_bodies();
    // Only one case above uses this server, so both bodies belong to a single check.
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_NE(bodies[0].find(R"("response_format":{"type":"json_object"})"), std::string::npos);
    EXPECT_NE(bodies[1].find(R"("type":"json_schema")"), std::string::npos);
    EXPECT_NE(bodies[1].find(R"("required":["tag","title","summary"])"), std::string::npos);
}

// Captures take the same road: a server set without a model drafts with its first listed model,
// and LM Studio drafts through the schema form.
TEST_F(ModelCheckTest, CapturesUseTheListedModelAndTheSchemaForm) {
    FakeKindServer const ollama(ServerKind::Ollama, {"qwen2.5:7b"}, std::string(kDraft));
    configure(ollama.base_url(), "");
    // The title has the capital letter of kDraft, while the capture text is lower case.
    EXPECT_EQ(ai::summarize_capture("fix login", std::nullopt, quick()).title, "Fix login");
    ASSERT_EQ(ollama.chat_bodies().size(), 1u);
    EXPECT_NE(ollama.chat_bodies()[0].find(R"("model":"qwen2.5:7b")"), std::string::npos);

    FakeKindServer const lm_studio(ServerKind::LmStudio, {"q"}, std::string(kDraft));
    configure(lm_studio.base_url(), "q");
    // The fake accepts only the schema form, so this title depends on the second request.
    EXPECT_EQ(ai::summarize_capture("fix login", std::nullopt, quick()).title, "Fix login");
}

} // namespace
} // namespace quietpad
