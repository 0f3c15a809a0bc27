#include "tasks/task_json.h"

#include <array>
#include <utility>

namespace quietpad::tasks {
namespace {

// The members in the order they are written; the readers below rely on the same order.
constexpr std::array<std::pair<std::string_view, std::string TaskCard::*>, 8> kMembers{{
    {"id", &TaskCard::id},
    {"title", &TaskCard::title},
    {"description", &TaskCard::description},
    {"tag", &TaskCard::tag},
    {"column", &TaskCard::column},
    {"source", &TaskCard::source},
    {"createdAt", &TaskCard::created_at},
    {"updatedAt", &TaskCard::updated_at},
}};

std::string pretty(const OrderedJson& value) {
    return value.dump(2, ' ', false, OrderedJson::error_handler_t::replace);
}

} // namespace

OrderedJson to_json(const TaskCard& card) {
    OrderedJson out = OrderedJson::object();
    for (auto const& [name, member] : kMembers)
        out[std::string(name)] = card.*member;
    return out;
}

Result<TaskCard> card_from_json(const Json& value, std::size_t number) {
    std::string const which = "task card " + std::to_string(number);
    if (!value.is_object())
        return fail(which + " is not a JSON object");
    TaskCard card;
    for (auto const& [name, member] : kMembers) {
        auto it = value.find(name);
        if (it == value.end())
            return fail(which + ": missing member \"" + std::string(name) + "\"");
        if (!it->is_string())
            return fail(which + ": member \"" + std::string(name) + "\" is not a string");
        card.*member = it->get_ref<const std::string&>();
    }
    return card;
}

Result<std::vector<TaskCard>> parse_board(std::string_view text) {
    auto json = TRY(parse_json(text));
    if (!json.is_array())
        return fail("the task board is not a JSON array of task cards");
    std::vector<TaskCard> cards;
    cards.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        auto card = TRY(card_from_json(json[i], i + 1));
        cards.push_back(std::move(card));
    }
    return cards;
}

std::string format_board(const std::vector<TaskCard>& cards) {
    OrderedJson out = OrderedJson::array();
    for (auto const& card : cards)
        out.push_back(to_json(card));
    return pretty(out);
}

std::string format_card(const TaskCard& card) {
    return pretty(to_json(card));
}

} // namespace quietpad::tasks
