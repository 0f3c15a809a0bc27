#include "tasks/task_json.h"

#include "platform/utf8.h"
#include "tasks/board_scan.h"
#include "tasks/string_bytes.h"

#include <array>
#include <bitset>
#include <cstdio>
#include <optional>
#include <utility>

namespace quietpad::tasks {
namespace {

constexpr auto const& kMembers = kCardMembers;

std::optional<std::size_t> member_index(std::string_view name) {
    for (std::size_t i = 0; i < kMembers.size(); ++i) {
        if (kMembers[i].first == name)
            return i;
    }
    return std::nullopt;
}

// Boards are read on every listing, by the window and by short-lived command-line processes, so
// the cards are taken straight from the reader's events instead of through a document tree.
// Syntax errors still come from the JSON reader itself, with its line and column.
class BoardReader : public nlohmann::json_sax<Json> {
public:
    std::vector<TaskCard> cards;
    std::optional<std::string> error;

    bool null() override { return scalar(); }
    bool boolean(bool) override { return scalar(); }
    bool number_integer(number_integer_t) override { return scalar(); }
    bool number_unsigned(number_unsigned_t) override { return scalar(); }
    bool number_float(number_float_t, const string_t&) override { return scalar(); }
    bool binary(binary_t&) override { return scalar(); }

    bool string(string_t& value) override {
        if (m_depth == 2 && m_member) {
            cards.back().*kMembers[*m_member].second = std::move(value);
            m_seen.set(*m_member);
            return true;
        }
        return scalar();
    }

    bool start_object(std::size_t) override {
        if (m_depth == 1) {
            cards.emplace_back();
            m_seen.reset();
        } else if (!nested_value()) {
            return false;
        }
        ++m_depth;
        return true;
    }

    bool key(string_t& name) override {
        if (m_depth == 2)
            m_member = member_index(name);
        return true;
    }

    bool end_object() override {
        --m_depth;
        if (m_depth == 1 && !m_seen.all()) {
            for (std::size_t i = 0; i < kMembers.size(); ++i) {
                if (!m_seen.test(i))
                    return refuse(card_name() + ": missing member \"" +
                                  std::string(kMembers[i].first) + "\"");
            }
        }
        return true;
    }

    bool start_array(std::size_t) override {
        if (m_depth != 0 && !nested_value())
            return false;
        ++m_depth;
        return true;
    }

    bool end_array() override {
        --m_depth;
        return true;
    }

    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& e) override {
        return refuse(e.what());
    }

private:
    int m_depth = 0;
    std::optional<std::size_t> m_member;
    std::bitset<kMembers.size()> m_seen;

    std::string card_name() const { return "task card " + std::to_string(cards.size()); }

    bool refuse(std::string text) {
        if (!error)
            error = std::move(text);
        return false;
    }

    // Any value other than a string: fine below a card's members, wrong anywhere else.
    bool scalar() { return m_depth > 2 || nested_value(); }

    // A value where a board, a card or a member is expected, other than a string member.
    bool nested_value() {
        if (m_depth == 0)
            return refuse("the task board is not a JSON array of task cards");
        if (m_depth == 1)
            return refuse("task card " + std::to_string(cards.size() + 1) +
                          " is not a JSON object");
        if (m_depth == 2 && m_member)
            return refuse(card_name() + ": member \"" + std::string(kMembers[*m_member].first) +
                          "\" is not a string");
        return true;
    }
};

// The text as the inside of a JSON string, without its quotes.
void append_escaped(std::string& out, std::string_view text) {
    std::size_t const mark = out.size();
    // Long runs need no escaping; copy them whole and handle the few special bytes one by one.
    // Ill-formed UTF-8 is rare: the first byte above ASCII checks the rest of the text once, and
    // a text that fails is written again from its repaired form.
    bool checked = false;
    std::size_t start = 0;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (std::size_t i = 0;; ++i) {
        i = static_cast<std::size_t>(skip_plain(begin + i, end) - begin);
        if (i == text.size())
            break;
        char const c = text[i];
        if (string_byte(c) == StringByte::High) {
            if (!checked) {
                checked = true;
                if (!platform::is_valid_utf8(text.substr(i))) {
                    out.resize(mark);
                    append_escaped(out, platform::to_valid_utf8(text));
                    return;
                }
            }
            continue;
        }
        out.append(text, start, i - start);
        start = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            out += buf;
        }
        }
    }
    out.append(text, start, text.size() - start);
}

// The fixed text around a card's values at one indent, made once: each member's line up to the
// opening quote of its value, and the closing quote and end of line after it.
struct CardLayout {
    std::string open;
    std::array<std::string, kMembers.size()> lines;
    std::string close;

    explicit CardLayout(std::string_view indent) {
        open = std::string(indent) + "{\n";
        for (std::size_t i = 0; i < kMembers.size(); ++i)
            lines[i] = std::string(indent) + "  \"" + std::string(kMembers[i].first) + "\": \"";
        close = std::string(indent) + "}";
    }

    // The bytes of a card without escapes, a little over for the few that have some.
    std::size_t size_of(const TaskCard& card) const {
        std::size_t size = open.size() + close.size() + kMembers.size() * 3;
        for (std::size_t i = 0; i < kMembers.size(); ++i)
            size += lines[i].size() + (card.*kMembers[i].second).size();
        return size + size / 16;
    }
};

const CardLayout& board_layout() {
    static const CardLayout layout("  ");
    return layout;
}

const CardLayout& card_layout() {
    static const CardLayout layout("");
    return layout;
}

void append_card(std::string& out, const TaskCard& card, const CardLayout& layout) {
    out += layout.open;
    for (std::size_t i = 0; i < kMembers.size(); ++i) {
        out += layout.lines[i];
        append_escaped(out, card.*kMembers[i].second);
        out += i + 1 < kMembers.size() ? "\",\n" : "\"\n";
    }
    out += layout.close;
}

} // namespace

OrderedJson to_json(const TaskCard& card) {
    OrderedJson out = OrderedJson::object();
    for (auto const& [name, member] : kMembers)
        out[std::string(name)] = card.*member;
    return out;
}

Result<std::vector<TaskCard>> parse_board(std::string_view text) {
    // Boards as this program writes them take the quick path. Anything else, every damaged board
    // included, goes through the JSON reader, so that its verdicts and messages are the reader's.
    if (auto cards = scan_board(text))
        return std::move(*cards);
    BoardReader reader;
    bool parsed = false;
    try {
        parsed = Json::sax_parse(text.begin(), text.end(), &reader);
    } catch (const Json::exception& e) {
        return fail(e.what());
    }
    if (!parsed)
        return fail(reader.error.value_or("the task board could not be read"));
    return std::move(reader.cards);
}

std::string format_board(const std::vector<TaskCard>& cards) {
    if (cards.empty())
        return "[]";
    CardLayout const& layout = board_layout();
    std::size_t size = 4;
    for (auto const& card : cards)
        size += layout.size_of(card) + 2;
    std::string out;
    out.reserve(size);
    out += "[\n";
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (i > 0)
            out += ",\n";
        append_card(out, cards[i], layout);
    }
    out += "\n]";
    return out;
}

std::string format_card(const TaskCard& card) {
    CardLayout const& layout = card_layout();
    std::string out;
    out.reserve(layout.size_of(card));
    append_card(out, card, layout);
    return out;
}

} // namespace quietpad::tasks
