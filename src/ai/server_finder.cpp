/*
 * Finds model servers on this machine and reads the model names they list. The probes come from
 * the environment or from built-in defaults, each one is asked over HTTP on its own thread, and
 * the answers are merged in probe order. Both list formats go through one reader that differs only
 * in the member names it looks for. Malformed JSON and wrong shapes become error results instead
 * of exceptions.
 */
#include "ai/server_finder.h"

#include "ai/http_get.h"
#include "platform/json.h"
#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <thread>

namespace quietpad::ai {
namespace {

using Clock = std::chrono::steady_clock;

// Keeps JSON exceptions inside: malformed text and valid JSON that is not an object, such as
// [1,2], both come back as nullopt.
std::optional<Json> parse_object(std::string_view body) {
    try {
        Json value = Json::parse(body);
        if (value.is_object())
            return value;
    } catch (const Json::exception&) {
    }
    return std::nullopt;
}

/// The string member `key` of every object in the array member `list`; an error when `list` is
/// not an array.
Result<std::vector<std::string>> names_in(std::string_view body, std::string_view list,
                                          std::string_view key, std::string_view what) {
    auto const value = parse_object(body);
    if (!value)
        return fail("not " + std::string(what));
    auto const items = value->find(list);
    if (items == value->end() || !items->is_array())
        return fail("not " + std::string(what));
    std::vector<std::string> names;
    // Unusable items are skipped without failing the list: ids "a", 7 and "" give just "a". An
    // empty array is therefore a valid list without models.
    for (auto const& item : *items) {
        if (!item.is_object())
            continue;
        auto const name = item.find(key);
        if (name != item.end() && name->is_string() && !name->get_ref<const std::string&>().empty())
            names.push_back(name->get<std::string>());
    }
    return names;
}

std::string base_url(int port) {
    return "http://127.0.0.1:" + std::to_string(port);
}

Result<std::vector<std::string>> ask(const std::string& url, std::chrono::milliseconds timeout,
                                     bool ollama) {
    auto const reply = TRY(http_get(url, timeout));
    // Checked before parsing, so an error page is reported by its status and not as a malformed
    // list.
    if (reply.status < 200 || reply.status > 299)
        return fail("answered " + std::to_string(reply.status));
    return ollama ? parse_ollama_tags(reply.body) : parse_model_list(reply.body);
}

std::optional<FoundServer> probe(const ServerProbe& probe, std::chrono::milliseconds timeout) {
    // Taken before the first request so that both requests share one budget: with 1500 ms and a
    // first answer after 400 ms, the second gets about 1100 ms.
    auto const deadline = Clock::now() + timeout;
    std::string const endpoint = base_url(probe.port);
    // A port where nothing listens or that stays silent is done with; a server that answered
    // something else may still be an Ollama too old for the OpenAI list.
    auto const first = http_get(endpoint + "/v1/models", timeout);
    if (!first)
        return std::nullopt;
    // Starts as an error, so an error status on the first address counts as no list while the
    // second request can still supply one.
    Result<std::vector<std::string>> listed = fail("no list");
    if (first->status >= 200 && first->status <= 299)
        listed = parse_model_list(first->body);
    auto const left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    std::optional<std::vector<std::string>> tags;
    // With the budget used up the second request is skipped, and the server is still reported if
    // its first answer held a list.
    if (left.count() > 0) {
        if (auto found = ask(endpoint + "/api/tags", left, true))
            tags = std::move(*found);
    }
    // One list is enough, even an empty one.
    if (!listed && !tags)
        return std::nullopt;
    FoundServer server{probe.kind, endpoint,
                       listed ? std::move(*listed) : std::vector<std::string>{}};
    if (tags) {
        // Ollama's own list is the fuller one; the kind follows what answered.
        server.kind = "Ollama";
        // Adds only names not yet present, so the first list keeps its order and a name in both
        // lists appears once.
        for (auto& name : *tags)
            if (std::find(server.models.begin(), server.models.end(), name) == server.models.end())
                server.models.push_back(std::move(name));
    }
    return server;
}

} // namespace

std::vector<ServerProbe> server_probes() {
    const char* listed = std::getenv(kModelPortsVariable);
    // The defaults apply only when the variable is unset. Set but empty, it gives no probes, and
    // the search then finds nothing.
    if (!listed)
        return {{"llama-server or llamafile", 8080},
                {"Ollama", 11434},
                {"LM Studio", 1234},
                {"vLLM", 8000}};
    std::vector<ServerProbe> probes;
    std::string_view rest = listed;
    while (!rest.empty()) {
        auto const end = rest.find(',');
        std::string_view const pair = rest.substr(0, end);
        // Advanced before the checks below, so that each continue moves on to the next pair
        // instead of looping on the same one.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // The last equals sign splits the pair, so a kind may contain one: a=b=80 is kind a=b on
        // port 80.
        auto const equals = pair.rfind('=');
        if (equals == std::string_view::npos)
            continue;
        std::string_view const port_text = platform::trim(pair.substr(equals + 1));
        int port = 0;
        auto const [at, ec] =
            std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
        // Rejects a missing or overflowing number, trailing characters as in 80x, and ports
        // outside 1 to 65535.
        if (ec != std::errc() || at != port_text.data() + port_text.size() || port <= 0 ||
            port > 65535)
            continue;
        probes.push_back({std::string(platform::trim(pair.substr(0, equals))), port});
    }
    return probes;
}

Result<std::vector<std::string>> parse_model_list(std::string_view body) {
    return names_in(body, "data", "id", "a model list");
}

Result<std::vector<std::string>> parse_ollama_tags(std::string_view body) {
    return names_in(body, "models", "name", "an Ollama model list");
}

Result<std::vector<std::string>> list_models(std::string_view endpoint,
                                             std::chrono::milliseconds timeout) {
    std::string url(endpoint);
    // Otherwise an endpoint ending in a slash would ask for //v1/models.
    while (url.ends_with('/'))
        url.pop_back();
    return ask(url + "/v1/models", timeout, false);
}

std::vector<FoundServer> find_model_servers(const std::vector<ServerProbe>& probes,
                                            std::chrono::milliseconds timeout) {
    // One thread per probe, so the slowest port bounds the wait, not their sum.
    std::vector<std::optional<FoundServer>> answers(probes.size());
    {
        // The threads join when this block ends, so every slot is complete before it is read
        // below. Each thread writes only its own slot of a vector that already has its full size,
        // so no lock is needed.
        std::vector<std::jthread> threads;
        threads.reserve(probes.size());
        for (std::size_t i = 0; i < probes.size(); ++i)
            threads.emplace_back([&, i] { answers[i] = probe(probes[i], timeout); });
    }
    std::vector<FoundServer> found;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        if (!answers[i])
            continue;
        // Two probes of one port (llama-server and llamafile share 8080) list it once.
        bool const seen = std::any_of(found.begin(), found.end(), [&](const FoundServer& s) {
            return s.endpoint == answers[i]->endpoint;
        });
        // The earliest probe wins, and with it the kind shown for that endpoint.
        if (!seen)
            found.push_back(std::move(*answers[i]));
    }
    return found;
}

} // namespace quietpad::ai
