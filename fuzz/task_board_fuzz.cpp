// The task board reader, which takes cards straight from the JSON reader's events, against the
// plain document reading of the same rules; and the writer, whose text must read back as the
// same cards and equal what the JSON writer makes of the cards.

#include "fuzz_support.h"
#include "platform/utf8.h"
#include "tasks/task_json.h"

#include <set>

namespace {

using namespace quietpad;
using tasks::TaskCard;

constexpr const char* kMembers[] = {"id",     "title",  "description", "tag",
                                    "column", "source", "createdAt",   "updatedAt"};

std::string TaskCard::*const kFields[] = {
    &TaskCard::id,     &TaskCard::title,  &TaskCard::description, &TaskCard::tag,
    &TaskCard::column, &TaskCard::source, &TaskCard::created_at,  &TaskCard::updated_at,
};

bool same_cards(const std::vector<TaskCard>& a, const std::vector<TaskCard>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (auto field : kFields) {
            if (a[i].*field != b[i].*field)
                return false;
        }
    }
    return true;
}

// The board rules read from the document: an array of objects whose eight members are strings.
std::optional<std::vector<TaskCard>> document_board(std::string_view text) {
    Json const value = Json::parse(text, nullptr, false);
    if (value.is_discarded() || !value.is_array())
        return std::nullopt;
    std::vector<TaskCard> cards;
    for (auto const& item : value) {
        if (!item.is_object())
            return std::nullopt;
        TaskCard& card = cards.emplace_back();
        for (std::size_t i = 0; i < std::size(kMembers); ++i) {
            auto const it = item.find(kMembers[i]);
            if (it == item.end() || !it->is_string())
                return std::nullopt;
            card.*kFields[i] = it->get<std::string>();
        }
    }
    return cards;
}

// True when some object of the JSON text names a member twice; the document keeps the last
// value, so the two readings may then differ on which one must be a string.
class DuplicateKeys : public nlohmann::json_sax<Json> {
public:
    bool found = false;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        m_keys.emplace_back();
        return true;
    }
    bool key(string_t& name) override {
        found |= !m_keys.back().insert(name).second;
        return true;
    }
    bool end_object() override {
        m_keys.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    std::vector<std::set<std::string>> m_keys;
};

bool has_duplicate_keys(std::string_view text) {
    DuplicateKeys sax;
    Json::sax_parse(text.begin(), text.end(), &sax);
    return sax.found;
}

// The writer's text is the JSON writer's, and reads back as the cards (ill-formed UTF-8
// replaced).
void check_writer(const std::vector<TaskCard>& cards) {
    std::string const text = tasks::format_board(cards);
    OrderedJson list = OrderedJson::array();
    for (auto const& card : cards) {
        FUZZ_CHECK(tasks::format_card(card) ==
                   tasks::to_json(card).dump(2, ' ', false, OrderedJson::error_handler_t::replace));
        list.push_back(tasks::to_json(card));
    }
    FUZZ_CHECK(text == list.dump(2, ' ', false, OrderedJson::error_handler_t::replace));

    std::vector<TaskCard> repaired = cards;
    for (auto& card : repaired) {
        for (auto field : kFields)
            card.*field = platform::to_valid_utf8(card.*field);
    }
    auto const again = tasks::parse_board(text);
    FUZZ_CHECK(again && same_cards(*again, repaired));
}

// Cards made of the raw input: eight fields per card, cut at NUL bytes.
std::vector<TaskCard> cards_of(std::string_view input) {
    auto const parts = fuzz::split(input, '\0');
    std::vector<TaskCard> cards;
    for (std::size_t i = 0; i + std::size(kFields) <= parts.size(); i += std::size(kFields)) {
        TaskCard& card = cards.emplace_back();
        for (std::size_t k = 0; k < std::size(kFields); ++k)
            card.*kFields[k] = std::string(parts[i + k]);
    }
    return cards;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto const text = fuzz::as_text(data, size);
    auto const board = tasks::parse_board(text);
    auto const document = document_board(text);
    if (board) {
        FUZZ_CHECK(document && same_cards(*board, *document));
        check_writer(*board);
    } else {
        FUZZ_CHECK(!board.error().empty());
        FUZZ_CHECK(!document || has_duplicate_keys(text));
    }
    check_writer(cards_of(text));
    return 0;
}
