#include "ai/config.h"

#include "storage/config.h"
#include "storage/settings_keys.h"

namespace quietpad::ai {

OrderedJson to_json(const AiConfig& config) {
    OrderedJson out = OrderedJson::object();
    for (auto const& field : kAiConfigFields)
        out[std::string(field.name)] = config.*field.member;
    return out;
}

Json settings_json(const AiConfig& config) {
    Json out = Json::object();
    for (auto const& field : kAiConfigFields)
        out[std::string(field.name)] = config.*field.member;
    return out;
}

AiConfig ai_config_from_settings(const Json& settings) {
    if (!settings.is_object())
        return {};
    auto const ai = settings.find(storage::settings::kAi);
    if (ai == settings.end() || !ai->is_object())
        return {};

    // A member that is present must be a string; otherwise the whole object is discarded. The
    // text server's two are needed, the vision server's may be missing.
    AiConfig config;
    for (auto const& field : kAiConfigFields) {
        auto const it = ai->find(std::string(field.name));
        if (it == ai->end()) {
            if (field.name == kEndpointKey || field.name == kModelKey)
                return {};
            continue;
        }
        if (!it->is_string())
            return {};
        config.*field.member = it->get<std::string>();
    }
    return config;
}

AiConfig load_ai_config() {
    return ai_config_from_settings(storage::read_config());
}

} // namespace quietpad::ai
