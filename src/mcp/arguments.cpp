/*
 * Checks a tool call's arguments against the tool's JSON schema, then reads single values out of
 * them. check_arguments comes first: it walks the given members, hands each with its rule to
 * check_member, and looks for missing ones last. The first fault ends the check with a message
 * naming the argument. The two readers report no errors, and fall back to nothing or to a given
 * number when a member is absent or of another type.
 */
#include "mcp/arguments.h"

#include <cmath>

namespace quietpad::mcp {

namespace {

std::string in_quotes(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

// Checks one value by its rule's type, and array items by calling itself with the rule under
// "items". A type it does not handle is refused, not let through, so a schema using a new one
// needs a branch here first.
Result<void> check_member(std::string_view name, const OrderedJson& rule, const Json& value) {
    std::string const type = rule.value("type", "");
    if (type == "string") {
        if (!value.is_string())
            return fail("Argument " + in_quotes(name) + " must be a string");
        auto const& text = value.get_ref<const std::string&>();
        // The table uses "minLength" only as 1: a text that must not be empty.
        if (rule.contains("minLength") && text.empty())
            return fail("Argument " + in_quotes(name) + " must not be empty");
        if (auto it = rule.find("enum"); it != rule.end()) {
            bool found = false;
            // The entries of "enum" must be strings, as get_ref throws on another type.
            for (auto const& allowed : *it)
                found = found || allowed.get_ref<const std::string&>() == text;
            if (!found)
                return fail("Argument " + in_quotes(name) + " must be one of " + it->dump());
        }
        return {};
    }
    if (type == "integer") {
        // 20.0 is an integer to JSON Schema; 20.5 is not.
        bool integral = value.is_number_integer();
        if (value.is_number_float()) {
            double const number = value.get<double>();
            // A whole number written as a float passes only below 9.0e15 in size, which also keeps
            // the later cast to a 64-bit integer in range.
            integral =
                std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9.0e15;
        }
        if (!integral)
            return fail("Argument " + in_quotes(name) + " must be an integer");
        double const number = value.get<double>();
        // Both bounds are inclusive: with a minimum of 1, 1 passes and 0 is refused.
        if (auto it = rule.find("minimum"); it != rule.end() && number < it->get<double>())
            return fail("Argument " + in_quotes(name) + " must be at least " + it->dump());
        if (auto it = rule.find("maximum"); it != rule.end() && number > it->get<double>())
            return fail("Argument " + in_quotes(name) + " must be at most " + it->dump());
        return {};
    }
    if (type == "array" && rule.contains("items")) {
        if (!value.is_array())
            return fail("Argument " + in_quotes(name) + " must be an array");
        // Items are checked under the array's own name, so the message does not say which one
        // failed. An empty array passes.
        for (auto const& item : value)
            TRY(check_member(name, rule.at("items"), item));
        return {};
    }
    return fail("Argument " + in_quotes(name) + " has a type this server cannot check");
}

} // namespace

Result<void> check_arguments(const OrderedJson& schema, const Json& arguments) {
    if (!arguments.is_object())
        return fail("Tool arguments must be a JSON object");
    // The schema must have "properties", even for a tool without arguments, because at() throws
    // when it is missing.
    auto const& properties = schema.at("properties");
    for (auto const& [name, value] : arguments.items()) {
        auto const rule = properties.find(name);
        if (rule == properties.end())
            return fail("Unknown argument " + in_quotes(name));
        TRY(check_member(name, *rule, value));
    }
    if (auto required = schema.find("required"); required != schema.end()) {
        for (auto const& name : *required) {
            auto const& text = name.get_ref<const std::string&>();
            // Presence is enough here, since the loop above has already checked the type of each
            // member given; a null has failed there.
            if (!arguments.contains(text))
                return fail("Missing required argument " + in_quotes(text));
        }
    }
    return {};
}

std::optional<std::string> text_argument(const Json& arguments, std::string_view name) {
    auto const it = arguments.find(name);
    // An empty string that is present is returned as such, distinct from an absent one.
    if (it == arguments.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

std::int64_t integer_argument(const Json& arguments, std::string_view name, std::int64_t fallback) {
    auto const it = arguments.find(name);
    if (it == arguments.end() || !it->is_number())
        return fallback;
    // Read as a double so that 20 and 20.0 both give 20. The cast drops a fraction, which
    // check_arguments refuses beforehand for integer arguments.
    return static_cast<std::int64_t>(it->get<double>());
}

} // namespace quietpad::mcp
