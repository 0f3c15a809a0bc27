#include "storage/entry_text.h"

#include "platform/utf8.h"

#include <utility>

namespace quietpad::storage {
namespace {

constexpr char32_t kEsc = 0x1B;
constexpr char32_t kBel = 0x07;

// The C1 controls that open a sequence with parameters or a string (ECMA-48); their 7-bit form
// is ESC and the byte 0x40 below them.
constexpr char32_t kDcs = 0x90, kSos = 0x98, kCsi = 0x9B, kSt = 0x9C, kOsc = 0x9D, kPm = 0x9E,
                   kApc = 0x9F;

bool is_control(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

/// Walks valid UTF-8 one code point at a time.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    bool done() const { return m_pos >= m_text.size(); }
    std::size_t pos() const { return m_pos; }

    /// The code point at the current position without moving; 0 at the end.
    char32_t peek() const { return done() ? 0 : decode(m_pos).first; }

    /// The code point at the current position, moving past it.
    char32_t next() {
        auto const [c, length] = decode(m_pos);
        m_pos += length;
        return c;
    }

    std::string_view slice(std::size_t from, std::size_t to) const {
        return m_text.substr(from, to - from);
    }

private:
    std::pair<char32_t, std::size_t> decode(std::size_t at) const {
        auto const lead = static_cast<unsigned char>(m_text[at]);
        std::size_t const length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t i = 1; i < length && at + i < m_text.size(); ++i)
            c = (c << 6) | (static_cast<unsigned char>(m_text[at + i]) & 0x3F);
        return {c, length};
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

// A control string (OSC, DCS, SOS, PM, APC) runs to its terminator: ST (ESC \ or U+009C), and BEL
// as well for OSC. One left open ends before the next line feed, so that a stray introducer costs
// at most the rest of its line rather than the rest of the entry.
void skip_string(Reader& in) {
    while (!in.done()) {
        char32_t const c = in.peek();
        if (c == '\n')
            return;
        in.next();
        if (c == kBel || c == kSt)
            return;
        if (c == kEsc && in.peek() == '\\') {
            in.next();
            return;
        }
    }
}

// A CSI sequence: parameter bytes, intermediate bytes, then one final byte. A byte that fits none
// ends the sequence malformed and is left for the caller.
void skip_csi(Reader& in) {
    while (!in.done()) {
        char32_t const c = in.peek();
        if (c >= 0x20 && c <= 0x3F) {
            in.next();
            continue;
        }
        if (c >= 0x40 && c <= 0x7E)
            in.next();
        return;
    }
}

// What follows ESC: the 7-bit form of a C1 sequence, else intermediate bytes and a final byte.
void skip_escape(Reader& in) {
    char32_t const c = in.peek();
    if (c == '[') {
        in.next();
        skip_csi(in);
        return;
    }
    if (c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_') {
        in.next();
        skip_string(in);
        return;
    }
    while (!in.done() && in.peek() >= 0x20 && in.peek() <= 0x2F)
        in.next();
    if (!in.done() && in.peek() >= 0x30 && in.peek() <= 0x7E)
        in.next();
}

enum class Kind { Header, Body };

std::string clean(std::string_view raw, Kind kind) {
    std::string const valid = platform::to_valid_utf8(raw);
    std::string out;
    out.reserve(valid.size());
    Reader in(valid);
    while (!in.done()) {
        std::size_t const start = in.pos();
        char32_t const c = in.next();
        if (!is_control(c)) {
            out += in.slice(start, in.pos());
            continue;
        }
        if (c == kEsc) {
            skip_escape(in);
        } else if (c == kCsi) {
            skip_csi(in);
        } else if (c == kOsc || c == kDcs || c == kSos || c == kPm || c == kApc) {
            skip_string(in);
        } else if (kind == Kind::Header) {
            // A header value stays on its one line: a line break inside it (a note's first lines
            // used as a title) would otherwise end the line early, and what follows could pose
            // as another header key or close the header.
            if (c == '\n' || c == '\r' || c == '\t')
                out += ' ';
        } else if (c == '\r') {
            // CRLF and a lone CR both end a line; a lone CR would make a terminal write the
            // next text over this line's.
            if (in.peek() == '\n')
                in.next();
            out += '\n';
        } else if (c == '\n' || c == '\t') {
            out += static_cast<char>(c);
        }
        // Every other control character is dropped.
    }
    return out;
}

} // namespace

std::string clean_header_value(std::string_view value) {
    return clean(value, Kind::Header);
}

std::string clean_body(std::string_view body) {
    return clean(body, Kind::Body);
}

} // namespace quietpad::storage
