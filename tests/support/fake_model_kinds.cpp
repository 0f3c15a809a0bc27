/*
 * Answers model-list and chat requests over loopback HTTP with the differences between kinds of
 * model server, and offers a second socket that listens but never replies. The FakeKindServer
 * constructor registers the handlers, binds a port and then starts the thread that serves them.
 * Handlers read the kind, models and content, which stay unchanged after construction; the
 * recorded chat bodies are shared with the test under m_mutex. Destruction stops the server before
 * joining its thread.
 */
#include "support/fake_model_kinds.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <httplib.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace quietpad::testing {
namespace {

using Json = nlohmann::ordered_json;

Json error_body(std::string_view message) {
    return Json{{"error", {{"message", message}, {"type", "invalid_request_error"}}}};
}

// Json::array states that "choices" is a list, rather than leaving a single braced element to type
// deduction.
Json chat_reply(std::string_view content) {
    return Json{
        {"id", "chatcmpl-fake"},
        {"object", "chat.completion"},
        {"choices", Json::array({Json{{"index", 0},
                                      {"message", {{"role", "assistant"}, {"content", content}}},
                                      {"finish_reason", "stop"}}})}};
}

} // namespace

FakeKindServer::FakeKindServer(ServerKind kind, std::vector<std::string> models,
                               std::string content)
    : m_kind(kind), m_models(std::move(models)), m_content(std::move(content)),
      m_server(std::make_unique<httplib::Server>()) {
    // The handlers outlive this constructor, so they capture this helper by copy; a reference
    // would dangle once the constructor returns.
    auto send = [](httplib::Response& res, int status, const Json& body) {
        res.status = status;
        res.set_content(body.dump(), "application/json");
    };
    m_server->Get("/v1/models", [this, send](const httplib::Request&, httplib::Response& res) {
        // Starting from an explicit array makes an empty model list serialize as [] instead of
        // null.
        Json data = Json::array();
        for (auto const& model : m_models) {
            Json item = {{"id", model}, {"object", "model"}, {"owned_by", "fake"}};
            if (m_kind == ServerKind::Vllm)
                item["max_model_len"] = 8192;
            data.push_back(item);
        }
        send(res, 200, Json{{"object", "list"}, {"data", data}});
    });
    m_server->Get("/api/tags", [this, send](const httplib::Request&, httplib::Response& res) {
        // Only Ollama has this route; the other kinds answer 404, which lets a client tell them
        // apart.
        if (m_kind != ServerKind::Ollama) {
            send(res, 404, error_body("not found"));
            return;
        }
        Json models = Json::array();
        for (auto const& model : m_models)
            models.push_back({{"name", model},
                              {"model", model},
                              {"size", 4'000'000'000LL},
                              {"details", {{"family", "llama"}, {"parameter_size", "7B"}}}});
        send(res, 200, Json{{"models", models}});
    });
    m_server->Post("/v1/chat/completions", [this, send](const httplib::Request& req,
                                                        httplib::Response& res) {
        {
            // Recorded before any parsing or check, so refused and malformed requests show up in
            // chat_bodies() too.
            std::lock_guard lock(m_mutex);
            m_chat_bodies.push_back(req.body);
        }
        // With exceptions off, bad JSON gives a discarded value that is no object. The model name
        // then stays empty, and the kind decides: LlamaServer still answers 200, Ollama 400.
        Json const body = Json::parse(req.body, nullptr, false);
        std::string const model =
            body.is_object() && body.contains("model") && body["model"].is_string()
                ? body["model"].get<std::string>()
                : "";
        std::string format;
        if (body.is_object() && body.contains("response_format"))
            format = body["response_format"].value("type", "");
        // Exact, case-sensitive match against the listed names.
        bool const known = std::find(m_models.begin(), m_models.end(), model) != m_models.end();
        // A refusal returns from its case; each break leads to the 200 reply after the switch.
        switch (m_kind) {
        case ServerKind::LlamaServer:
            break;
        case ServerKind::Ollama:
            // Tested before the lookup, so a missing name gives 400 and not 404.
            if (model.empty())
                return send(res, 400, error_body("model is required"));
            if (!known)
                return send(res, 404,
                            error_body("model \"" + model + "\" not found, try pulling it first"));
            break;
        case ServerKind::LmStudio:
            // The format is tested first: json_object with an unknown model gives 400, not 404.
            if (format == "json_object")
                return send(res, 400,
                            error_body("'response_format.type' must be 'json_schema' or 'text'"));
            if (!known)
                return send(res, 404, error_body("model not found"));
            break;
        case ServerKind::Vllm:
            if (!known)
                return send(res, 404, error_body("The model does not exist."));
            break;
        }
        send(res, 200, chat_reply(m_content));
    });
    // Binding here, before the thread exists, makes the port known when the constructor returns
    // and lets a failure throw with no thread to join.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("fake server could not bind");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // The socket already listens; waiting for the loop only keeps an early stop() from racing it.
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_server->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
}

FakeKindServer::~FakeKindServer() {
    m_server->stop();
    // Handlers use m_mutex and m_chat_bodies, which are destroyed before m_server, so the thread
    // must have ended before member destruction begins.
    if (m_thread.joinable())
        m_thread.join();
}

std::string FakeKindServer::base_url() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

std::vector<std::string> FakeKindServer::chat_bodies() const {
    // The copy is made under the lock, so the caller can walk it while more requests arrive.
    std::lock_guard lock(m_mutex);
    return m_chat_bodies;
}

SilentPort::SilentPort() {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The system completes up to about this backlog of connections by itself, so clients connect
    // and then wait for an answer.
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_fd, 16) != 0)
        throw std::runtime_error("silent port could not listen");
    // The zeroed address asked for port 0; getsockname overwrites it with the port really
    // assigned, in network byte order. Bytes 0x1F 0x90 become 8080.
    socklen_t len = sizeof addr;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
}

SilentPort::~SilentPort() {
    ::close(m_fd);
}

} // namespace quietpad::testing
