#include "mcp/reply_limit.h"

namespace quietpad::mcp {

namespace {

std::string limit_words(std::size_t limit) {
    if (limit % 1024u == 0)
        return "reply limit " + std::to_string(limit / 1024u) + " KB";
    return "reply limit " + std::to_string(limit) + " bytes";
}

std::string left_out_line(std::string_view what, std::size_t limit, std::string_view narrowing) {
    std::string line = "\n… ";
    line += what;
    line += " left out (" + limit_words(limit) + "): ";
    line += narrowing;
    line += '\n';
    return line;
}

std::string counted(std::size_t count, const ListingWords& words) {
    return std::to_string(count) + " more " + std::string(count == 1 ? words.one : words.many);
}

// The longest beginning of `text` of at most `room` bytes that ends between two characters:
// never after the first bytes of a multi-byte UTF-8 sequence. A line end in the last quarter is
// preferred, so that markdown is not cut mid-line when it need not be.
std::size_t cut_point(std::string_view text, std::size_t room) {
    if (text.size() <= room)
        return text.size();
    std::size_t cut = room;
    if (cut == 0)
        return 0;
    // A continuation byte (10xxxxxx) cannot begin a character; back off to the lead byte.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u)
        --cut;
    std::size_t const newline = cut == 0 ? std::string_view::npos : text.rfind('\n', cut - 1);
    if (newline != std::string_view::npos && newline + 1 >= cut - cut / 4)
        return newline + 1;
    return cut;
}

} // namespace

std::string fit_listing(std::string head, const std::vector<std::string>& items,
                        const ListingWords& words, std::size_t limit) {
    std::size_t total = head.size();
    for (auto const& item : items)
        total += item.size();
    if (total <= limit) {
        for (auto const& item : items)
            head += item;
        return head;
    }
    // Room is kept for the longest line the cut could need.
    std::size_t const reserve =
        left_out_line(std::to_string(total) + " more bytes of this " + std::string(words.one) +
                          " and " + counted(items.size(), words),
                      limit, words.narrowing)
            .size();
    std::size_t const room = limit > reserve ? limit - reserve : 0;
    std::size_t shown = 0;
    std::size_t size = head.size();
    while (shown < items.size() && size + items[shown].size() <= room)
        size += items[shown++].size();
    for (std::size_t i = 0; i < shown; ++i)
        head += items[i];
    if (shown == 0 && !items.empty() && size < room) {
        // Even the first item is too long: its beginning is better than nothing.
        std::string_view const first = items.front();
        std::size_t const keep = cut_point(first, room - size);
        head.append(first.substr(0, keep));
        std::string what =
            std::to_string(first.size() - keep) + " more bytes of this " + std::string(words.one);
        if (items.size() > 1)
            what += " and " + counted(items.size() - 1, words);
        return head + left_out_line(what, limit, words.narrowing);
    }
    return head + left_out_line(counted(items.size() - shown, words), limit, words.narrowing);
}

std::string cap_reply(std::string text, std::string_view narrowing, std::size_t limit) {
    if (text.size() <= limit)
        return text;
    std::size_t const reserve =
        left_out_line(std::to_string(text.size()) + " more bytes", limit, narrowing).size();
    std::size_t const keep = cut_point(text, limit > reserve ? limit - reserve : 0);
    std::string const rest = std::to_string(text.size() - keep) + " more bytes";
    text.resize(keep);
    return text + left_out_line(rest, limit, narrowing);
}

} // namespace quietpad::mcp
