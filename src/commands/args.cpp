/*
 * Checks and extracts command arguments from a JSON object, with one reader per expected type. The
 * required readers go through member(), which settles presence, and test the JSON type before
 * converting; the optional reader does its own lookup because absence is an answer there. The
 * object and the command name are held by reference and view, so both must outlive the Args.
 */
#include "commands/args.h"

namespace quietpad::commands {

std::string Args::rejection(std::string_view key, std::string_view what) const {
    return "Invalid arguments for command " + std::string(m_command) + ": \"" + std::string(key) +
           "\" " + std::string(what);
}

// The pointer refers into m_object. A key holding null passes here and fails the caller's type
// check, so it is reported as a wrong type, not as missing.
Result<const OrderedJson*> Args::member(std::string_view key) const {
    if (!m_object.is_object())
        return fail(rejection(key, "is missing"));
    auto it = m_object.find(key);
    if (it == m_object.end())
        return fail(rejection(key, "is missing"));
    return &*it;
}

Result<std::string> Args::text(std::string_view key) const {
    auto value = TRY(member(key));
    if (!value->is_string())
        return fail(rejection(key, "must be a string"));
    return value->get<std::string>();
}

Result<std::optional<std::string>> Args::optional_text(std::string_view key) const {
    if (!m_object.is_object())
        return std::optional<std::string>{};
    auto it = m_object.find(key);
    if (it == m_object.end() || it->is_null())
        return std::optional<std::string>{};
    if (!it->is_string())
        return fail(rejection(key, "must be a string or null"));
    return std::optional<std::string>(it->get<std::string>());
}

Result<bool> Args::boolean(std::string_view key) const {
    auto value = TRY(member(key));
    if (!value->is_boolean())
        return fail(rejection(key, "must be true or false"));
    return value->get<bool>();
}

Result<std::int64_t> Args::integer(std::string_view key) const {
    auto value = TRY(member(key));
    // 5 passes, while 5.0 is parsed as floating point and refused.
    if (!value->is_number_integer())
        return fail(rejection(key, "must be a whole number"));
    return value->get<std::int64_t>();
}

Result<std::vector<std::string>> Args::texts(std::string_view key) const {
    auto value = TRY(member(key));
    if (!value->is_array())
        return fail(rejection(key, "must be an array of strings"));
    std::vector<std::string> out;
    out.reserve(value->size());
    // One wrong item, as in ["a", 1], fails the whole call; an empty array gives an empty vector.
    for (auto const& item : *value) {
        if (!item.is_string())
            return fail(rejection(key, "must be an array of strings"));
        out.push_back(item.get<std::string>());
    }
    return out;
}

} // namespace quietpad::commands
