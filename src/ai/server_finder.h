#pragma once

#include "platform/result.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::ai {

/// A place where a model server of a known kind usually listens.
struct ServerProbe {
    std::string kind; ///< what usually listens there ("Ollama")
    int port = 0;     ///< on 127.0.0.1
};

/// A model server that answered, with the models it lists (possibly none).
struct FoundServer {
    std::string kind;
    std::string endpoint; ///< "http://127.0.0.1:PORT", ready for the settings
    std::vector<std::string> models;

    bool operator==(const FoundServer&) const = default;
};

/// The environment variable that replaces the default probes: "kind=port" pairs separated by
/// commas ("Ollama=11434,LM Studio=1234"). The tests point it at their own fakes so that nothing
/// already listening on this machine's usual ports takes part.
inline constexpr const char* kModelPortsVariable = "QUIETPAD_MODEL_PORTS";

/// How long one server has to answer the look: a local server answers a model list at once.
inline constexpr std::chrono::milliseconds kFindTimeout{1500};

/// How long a call gets to learn the model of a server set without a model name.
inline constexpr std::chrono::milliseconds kModelListTimeout{3000};

/// The usual ports of llama-server and llamafile (8080), Ollama (11434), LM Studio (1234) and
/// vLLM (8000), or the probes `kModelPortsVariable` lists (malformed pairs skipped).
std::vector<ServerProbe> server_probes();

/// The ids of an OpenAI-style model list ({"data":[{"id":…},…]}); an error when the body is not
/// of that shape (a web page, another API).
[[nodiscard]] Result<std::vector<std::string>> parse_model_list(std::string_view body);

/// The names of Ollama's own list ({"models":[{"name":…},…]}); an error when not of that shape.
[[nodiscard]] Result<std::vector<std::string>> parse_ollama_tags(std::string_view body);

/// The models the server at `endpoint` lists on GET /v1/models, or why it lists none (no answer,
/// an error status, not a model list).
[[nodiscard]] Result<std::vector<std::string>> list_models(std::string_view endpoint,
                                                           std::chrono::milliseconds timeout);

/// Asks every probe at once for its models (GET /v1/models, and Ollama's /api/tags, which also
/// lists models an older Ollama leaves out of the first) and answers the servers that answered
/// with a model list, in the order of the probes. A port with nothing listening, an HTTP server
/// that serves something else, and a server silent past `timeout` are left out. Blocking: at most
/// about twice `timeout` in all.
std::vector<FoundServer> find_model_servers(const std::vector<ServerProbe>& probes,
                                            std::chrono::milliseconds timeout = kFindTimeout);

} // namespace quietpad::ai
