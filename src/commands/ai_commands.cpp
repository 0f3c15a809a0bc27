/*
 * Connects the page's AI commands to the ai module: one stores the configuration, one compiles
 * entries into a document, and two look for model servers or test a model. Entry texts pass
 * through the scrubber before they are handed to the compiler, while the server search and the
 * model test reshape result structs as JSON.
 */
#include "commands/ai_commands.h"

#include "ai/model_check.h"
#include "ai/postmortem.h"
#include "ai/server_finder.h"
#include "redact/scrubber.h"
#include "storage/config.h"
#include "storage/settings_keys.h"

namespace quietpad::commands {

Result<void> set_ai_config(const ai::AiConfig& config) {
    return storage::update_config(
        [&](Json& settings) { settings[storage::settings::kAi] = ai::settings_json(config); });
}

std::string ai_compile(const std::vector<std::string>& entries,
                       const std::vector<std::string>& tags, const ai::CallOptions& options,
                       std::string_view digest_heading) {
    // Entries written before secrets were replaced at capture, or edited by hand, may still hold
    // one: the model gets them cleaned.
    auto scrubber = redact::Scrubber::from_settings();
    // One output per input keeps cleaned[i] in step with tags[i]; the tags themselves go on
    // unchanged.
    std::vector<std::string> cleaned;
    cleaned.reserve(entries.size());
    for (auto const& entry : entries)
        cleaned.push_back(scrubber.scrub(entry));
    // One scrubber serves the whole batch, so this runs once, after the last entry.
    scrubber.record();
    return ai::compile_document(cleaned, tags, options, digest_heading);
}

OrderedJson find_model_servers() {
    OrderedJson servers = OrderedJson::array();
    for (auto const& server : ai::find_model_servers(ai::server_probes())) {
        OrderedJson item = OrderedJson::object();
        item["kind"] = server.kind;
        item["endpoint"] = server.endpoint;
        item["models"] = server.models;
        servers.push_back(std::move(item));
    }
    return servers;
}

OrderedJson check_model(const ai::AiConfig& config, const ai::CallOptions& options) {
    auto const check = ai::check_model(config, options);
    OrderedJson result = OrderedJson::object();
    result["verdict"] = std::string(ai::verdict_name(check.verdict));
    result["message"] = check.message;
    result["detail"] = check.detail;
    // count() drops the duration's unit and the key name carries it, so the two must change
    // together.
    result["milliseconds"] = check.took.count();
    result["model"] = check.model;
    result["modelFromList"] = check.model_from_list;
    return result;
}

} // namespace quietpad::commands
