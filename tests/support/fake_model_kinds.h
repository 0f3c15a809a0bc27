#pragma once

// Fakes of the model servers people run on their own machines, each answering the way its kind
// does: the model list, Ollama's own list, and what each does with the "model" member and the
// JSON mode of a chat request.

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace quietpad::testing {

enum class ServerKind {
    LlamaServer, ///< one model; ignores "model"; takes json_object and json_schema
    Ollama,      ///< also /api/tags; "model" required (400) and known (404)
    LmStudio,    ///< refuses json_object (400); takes json_schema; "model" must be known (404)
    Vllm,        ///< "model" must be known (404); list entries carry max_model_len
};

/// One fake server of `kind` on 127.0.0.1 (a port the system picks), listing `models` and
/// answering every accepted chat request with `content` as the assistant's message.
class FakeKindServer {
public:
    FakeKindServer(ServerKind kind, std::vector<std::string> models, std::string content);
    ~FakeKindServer();
    FakeKindServer(const FakeKindServer&) = delete;
    FakeKindServer& operator=(const FakeKindServer&) = delete;

    int port() const { return m_port; }
    std::string base_url() const;
    /// The bodies of the chat requests received, in order.
    std::vector<std::string> chat_bodies() const;

private:
    ServerKind m_kind;
    std::vector<std::string> m_models;
    std::string m_content;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_chat_bodies;
};

/// A port on 127.0.0.1 that takes connections (the system completes them) and never answers:
/// nothing ever accepts or reads them.
class SilentPort {
public:
    SilentPort();
    ~SilentPort();
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

} // namespace quietpad::testing
