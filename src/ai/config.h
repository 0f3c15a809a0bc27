#pragma once

#include "platform/json.h"

#include <array>
#include <string>
#include <string_view>

namespace quietpad::ai {

/// The model server settings, stored as the "ai" object of the settings file.
struct AiConfig {
    std::string endpoint;        ///< base address of the text server; blank: no model configured
    std::string model;           ///< model label of text requests, sent as stored (possibly "")
    std::string vision_endpoint; ///< base address of the vision server; blank: no descriptions
    std::string vision_model;    ///< model label of screenshot requests

    bool operator==(const AiConfig&) const = default;
};

/// The names of the model server settings: the members of the settings file's "ai" object and
/// the arguments of the page's commands that set them.
inline constexpr std::string_view kEndpointKey = "endpoint";
inline constexpr std::string_view kModelKey = "model";
inline constexpr std::string_view kVisionEndpointKey = "visionEndpoint";
inline constexpr std::string_view kVisionModelKey = "visionModel";

/// One model server setting: its name and where `AiConfig` keeps it.
struct AiConfigField {
    std::string_view name;
    std::string AiConfig::*member;
};

/// Every model server setting, in the order they are written.
inline constexpr std::array<AiConfigField, 4> kAiConfigFields{{
    {kEndpointKey, &AiConfig::endpoint},
    {kModelKey, &AiConfig::model},
    {kVisionEndpointKey, &AiConfig::vision_endpoint},
    {kVisionModelKey, &AiConfig::vision_model},
}};

/// {"endpoint","model","visionEndpoint","visionModel"}, in that order.
OrderedJson to_json(const AiConfig& config);

/// The "ai" object of the settings file that stores `config`.
Json settings_json(const AiConfig& config);

/// The "ai" object of the settings file, read anew on every call; never fails. An "ai" that is
/// missing or not an object, a missing "endpoint" or "model", or any of the four members present
/// but not a string give four empty values; a missing "visionEndpoint" or "visionModel" alone is
/// empty. Values come back exactly as stored, untrimmed; other members are ignored.
AiConfig load_ai_config();

/// The same reading rules applied to a settings object already read.
AiConfig ai_config_from_settings(const Json& settings);

} // namespace quietpad::ai
