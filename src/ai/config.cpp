/*
 * Converts the AI settings between their struct and JSON, and loads them from the settings file
 * anew on each call. Reading is all or nothing: an unusable object gives a default `AiConfig`, not
 * a partly filled one.
 */
#include "ai/config.h"

#include "storage/config.h"
#include "storage/settings_keys.h"

#include <optional>

namespace quietpad::ai {

OrderedJson to_json(const AiConfig& config) {
    OrderedJson out = OrderedJson::object();
    out["endpoint"] = config.endpoint;
    out["model"] = config.model;
    out["visionEndpoint"] = config.vision_endpoint;
    out["visionModel"] = config.vision_model;
    return out;
}

AiConfig ai_config_from_settings(const Json& settings) {
    if (!settings.is_object())
        return {};
    auto const ai = settings.find(storage::settings::kAi);
    if (ai == settings.end() || !ai->is_object())
        return {};

    // A member that is present must be a string; otherwise the whole object is discarded.
    bool usable = true;
    // Returns nothing both for a missing member and for one of the wrong type; `usable` tells the
    // two apart. A missing "visionModel" is accepted, but a number there discards even a valid
    // endpoint.
    auto const member = [&](const char* key) -> std::optional<std::string> {
        auto const it = ai->find(key);
        if (it == ai->end())
            return std::nullopt;
        if (!it->is_string()) {
            usable = false;
            return std::nullopt;
        }
        return it->get<std::string>();
    };
    auto endpoint = member("endpoint");
    auto model = member("model");
    auto vision_endpoint = member("visionEndpoint");
    auto vision_model = member("visionModel");
    // Endpoint and model are required, while the vision members fall back to empty text.
    if (!usable || !endpoint || !model)
        return {};
    return AiConfig{std::move(*endpoint), std::move(*model), vision_endpoint.value_or(""),
                    vision_model.value_or("")};
}

AiConfig load_ai_config() {
    return ai_config_from_settings(storage::read_config());
}

} // namespace quietpad::ai
