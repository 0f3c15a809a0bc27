#pragma once

// Members of JSON read from files and messages this process does not control (settings, agents'
// logs, the browser extension's messages), taken only when they have the expected type: a value
// of another type counts as absent, never as an error.

#include "platform/json.h"

#include <optional>
#include <string>

namespace quietpad::storage {

/// The member's text when `object` is an object and the member a JSON string; none otherwise.
inline std::optional<std::string> string_member(const Json& object, const char* key) {
    if (!object.is_object())
        return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

/// The member's value when `object` is an object and the member a JSON boolean; none otherwise.
inline std::optional<bool> bool_member(const Json& object, const char* key) {
    if (!object.is_object())
        return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_boolean())
        return std::nullopt;
    return it->get<bool>();
}

/// The member when `object` is an object and the member one too; null otherwise.
inline const Json* object_member(const Json& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    if (it == object.end() || !it->is_object())
        return nullptr;
    return &*it;
}

/// True only when the member is the JSON boolean true.
inline bool is_true_member(const Json& object, const char* key) {
    return bool_member(object, key) == true;
}

} // namespace quietpad::storage
