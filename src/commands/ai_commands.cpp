#include "commands/ai_commands.h"

#include "ai/postmortem.h"
#include "storage/config.h"
#include "storage/settings_keys.h"

namespace quietpad::commands {

ai::AiConfig get_ai_config() {
    return ai::load_ai_config();
}

Result<void> set_ai_config(const ai::AiConfig& config) {
    return storage::update_config([&](Json& settings) {
        settings[storage::settings::kAi] = Json{
            {"endpoint", config.endpoint},
            {"model", config.model},
            {"visionEndpoint", config.vision_endpoint},
            {"visionModel", config.vision_model},
        };
    });
}

std::string ai_compile(const std::vector<std::string>& entries, const ai::CallOptions& options) {
    return ai::compile_document(entries, options);
}

} // namespace quietpad::commands
