#pragma once

#include "platform/json.h"

#include <optional>
#include <string>

namespace quietpad::agents {

/// The member's text when `object` is an object and the member a JSON string.
inline std::optional<std::string> string_member(const Json& object, const char* key) {
    if (!object.is_object())
        return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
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
    if (!object.is_object())
        return false;
    auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

} // namespace quietpad::agents
