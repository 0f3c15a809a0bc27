#pragma once

// The board rules read through the JSON library's document, the plain way: the reference the
// board readers are checked against, by the unit tests and the fuzz target alike.
#include "platform/json.h"
#include "tasks/task_card.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::testing {

/// The cards of a JSON array of objects whose eight members are strings; nothing for any other
/// text.
inline std::optional<std::vector<tasks::TaskCard>> document_cards(std::string_view text) {
    Json const value = Json::parse(text, nullptr, false);
    if (value.is_discarded() || !value.is_array())
        return std::nullopt;
    std::vector<tasks::TaskCard> cards;
    for (auto const& item : value) {
        if (!item.is_object())
            return std::nullopt;
        tasks::TaskCard& card = cards.emplace_back();
        for (auto const& [name, member] : tasks::kCardMembers) {
            auto const it = item.find(std::string(name));
            if (it == item.end() || !it->is_string())
                return std::nullopt;
            card.*member = it->get<std::string>();
        }
    }
    return cards;
}

} // namespace quietpad::testing
