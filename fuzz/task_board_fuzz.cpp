// The task board reader, which takes cards straight from the JSON reader's events, against the
// plain document reading of the same rules; and the writer, whose text must read back as the
// same cards and equal what the JSON writer makes of the cards.

#include "fuzz_support.h"
#include "platform/utf8.h"
#include "support/board_document.h"
#include "tasks/task_json.h"

#include <set>

namespace {

using namespace quietpad;
using tasks::TaskCard;

bool same_cards(const std::vector<TaskCard>& a, const std::vector<TaskCard>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (auto const& [name, field] : tasks::kCardMembers) {
            if (a[i].*field != b[i].*field)
                return false;
        }
    }
    return true;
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
        for (auto const& [name, field] : tasks::kCardMembers)
            card.*field = platform::to_valid_utf8(card.*field);
    }
    auto const again = tasks::parse_board(text);
    FUZZ_CHECK(again && same_cards(*again, repaired));
}

// Cards made of the raw input: eight fields per card, cut at NUL bytes.
std::vector<TaskCard> cards_of(std::string_view input) {
    auto const parts = fuzz::split(input, '\0');
    std::vector<TaskCard> cards;
    for (std::size_t i = 0; i + tasks::kCardMembers.size() <= parts.size();
         i += tasks::kCardMembers.size()) {
        TaskCard& card = cards.emplace_back();
        for (std::size_t k = 0; k < tasks::kCardMembers.size(); ++k)
            card.*tasks::kCardMembers[k].second = std::string(parts[i + k]);
    }
    return cards;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto const text = fuzz::as_text(data, size);
    auto const board = tasks::parse_board(text);
    auto const document = testing::document_cards(text);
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
