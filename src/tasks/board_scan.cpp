#include "tasks/board_scan.h"

#include "platform/utf8.h"
#include "tasks/string_bytes.h"

#include <bitset>
#include <cstdint>
#include <string>

namespace quietpad::tasks {
namespace {

void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The index of the member with that name, trying first the one that follows the previous member
// in the order the board is written; nothing for another name.
std::optional<std::size_t> member_index(std::string_view name, std::size_t expected) {
    if (expected < kCardMembers.size() && kCardMembers[expected].first == name)
        return expected;
    for (std::size_t i = 0; i < kCardMembers.size(); ++i) {
        if (kCardMembers[i].first == name)
            return i;
    }
    return std::nullopt;
}

// Every method answers false as soon as the text leaves the shapes this reader takes; the caller
// then gives up on the whole text.
class Scanner {
public:
    explicit Scanner(std::string_view text) : m_p(text.data()), m_end(text.data() + text.size()) {}

    std::optional<std::vector<TaskCard>> board() {
        skip_space();
        if (!take('['))
            return std::nullopt;
        std::vector<TaskCard> cards;
        // A card takes about 300 bytes in the file; a close guess saves most regrowth.
        cards.reserve(static_cast<std::size_t>(m_end - m_p) / 256 + 1);
        skip_space();
        if (!take(']')) {
            do {
                skip_space();
                if (!card(cards.emplace_back()))
                    return std::nullopt;
                skip_space();
            } while (take(','));
            if (!take(']'))
                return std::nullopt;
        }
        skip_space();
        if (m_p != m_end)
            return std::nullopt;
        return cards;
    }

private:
    const char* m_p;
    const char* m_end;

    void skip_space() {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    bool take(char c) {
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }

    bool card(TaskCard& card) {
        if (!take('{'))
            return false;
        std::bitset<kCardMembers.size()> seen;
        std::size_t expected = 0;
        skip_space();
        if (take('}'))
            return false;
        do {
            skip_space();
            std::string_view name;
            if (!key(name))
                return false;
            skip_space();
            if (!take(':'))
                return false;
            skip_space();
            std::string* target = nullptr;
            if (auto const i = member_index(name, expected)) {
                target = &(card.*kCardMembers[*i].second);
                target->clear();
                seen.set(*i);
                expected = *i + 1;
            }
            if (!string(target))
                return false;
            skip_space();
        } while (take(','));
        return take('}') && seen.all();
    }

    // A member name as written; names with escapes are left to the general reader.
    bool key(std::string_view& name) {
        if (!take('"'))
            return false;
        const char* const start = m_p;
        bool high = false;
        for (;;) {
            m_p = skip_plain(m_p, m_end);
            if (m_p == m_end || string_byte(*m_p) == StringByte::Stop)
                break;
            high = true;
            ++m_p;
        }
        name = std::string_view(start, static_cast<std::size_t>(m_p - start));
        if (!take('"'))
            return false;
        return !high || platform::is_valid_utf8(name);
    }

    // A string value, decoded onto `out` (checked and dropped when `out` is null).
    bool string(std::string* out) {
        if (!take('"'))
            return false;
        for (;;) {
            const char* const start = m_p;
            bool high = false;
            for (;;) {
                m_p = skip_plain(m_p, m_end);
                if (m_p == m_end)
                    return false;
                if (string_byte(*m_p) == StringByte::Stop)
                    break;
                high = true;
                ++m_p;
            }
            std::string_view const run(start, static_cast<std::size_t>(m_p - start));
            // A sequence cut by an escape is ill-formed for the general reader too, so checking
            // each run on its own agrees with it.
            if (high && !platform::is_valid_utf8(run))
                return false;
            char const stop = *m_p++;
            if (out && stop == '"' && out->empty()) {
                // The usual value: one run without escapes, made in one allocation of its size.
                *out = std::string(run);
                return true;
            }
            if (out)
                out->append(run);
            if (stop == '"')
                return true;
            if (stop != '\\' || !escape(out))
                return false;
        }
    }

    bool escape(std::string* out) {
        if (m_p == m_end)
            return false;
        char decoded;
        switch (*m_p++) {
        case '"':
            decoded = '"';
            break;
        case '\\':
            decoded = '\\';
            break;
        case '/':
            decoded = '/';
            break;
        case 'b':
            decoded = '\b';
            break;
        case 'f':
            decoded = '\f';
            break;
        case 'n':
            decoded = '\n';
            break;
        case 'r':
            decoded = '\r';
            break;
        case 't':
            decoded = '\t';
            break;
        case 'u':
            return code_point(out);
        default:
            return false;
        }
        if (out)
            *out += decoded;
        return true;
    }

    bool hex4(std::uint32_t& value) {
        if (m_end - m_p < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            char const c = *m_p++;
            std::uint32_t digit;
            if (c >= '0' && c <= '9')
                digit = static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return false;
            value = value * 16 + digit;
        }
        return true;
    }

    // The digits after "\u"; a high surrogate must be followed by an escaped low one.
    bool code_point(std::string* out) {
        std::uint32_t cp;
        if (!hex4(cp))
            return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF)
            return false;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            std::uint32_t low;
            if (!take('\\') || !take('u') || !hex4(low) || low < 0xDC00 || low > 0xDFFF)
                return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        if (out)
            append_utf8(*out, cp);
        return true;
    }
};

} // namespace

std::optional<std::vector<TaskCard>> scan_board(std::string_view text) {
    return Scanner(text).board();
}

} // namespace quietpad::tasks
