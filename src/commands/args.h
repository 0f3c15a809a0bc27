#pragma once

#include "platform/json.h"
#include "platform/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::commands {

/// Reads a command's arguments from the page's JSON object. Each reader fails with a text that
/// names the command and the key when the key is missing or of the wrong JSON type.
class Args {
public:
    Args(std::string_view command, const OrderedJson& object)
        : m_command(command), m_object(object) {}

    /// A required JSON string.
    [[nodiscard]] Result<std::string> text(std::string_view key) const;
    /// A JSON string, null, or a missing key.
    [[nodiscard]] Result<std::optional<std::string>> optional_text(std::string_view key) const;
    /// A required true or false.
    [[nodiscard]] Result<bool> boolean(std::string_view key) const;
    /// A required whole number.
    [[nodiscard]] Result<std::int64_t> integer(std::string_view key) const;
    /// A required JSON array of strings.
    [[nodiscard]] Result<std::vector<std::string>> texts(std::string_view key) const;

private:
    [[nodiscard]] Result<const OrderedJson*> member(std::string_view key) const;
    [[nodiscard]] std::string rejection(std::string_view key, std::string_view what) const;

    std::string_view m_command;
    const OrderedJson& m_object;
};

} // namespace quietpad::commands
