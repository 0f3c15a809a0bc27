/*
 * Trims one end of a view, substitutes substrings and fences a diff. Both trims locate the result
 * of platform::trim inside the input by pointer distance, so they return views into the caller's
 * text, which must outlive them.
 */
#include "ai/text_util.h"

#include "platform/text.h"

namespace quietpad::ai::text {

std::string_view trim_start(std::string_view s) {
    std::string_view const t = platform::trim(s);
    if (t.empty())
        return s.substr(s.size());
    return s.substr(static_cast<std::size_t>(t.data() - s.data()));
}

std::string_view trim_end(std::string_view s) {
    std::string_view const t = platform::trim(s);
    if (t.empty())
        return s.substr(0, 0);
    return s.substr(0, static_cast<std::size_t>(t.data() - s.data()) + t.size());
}

std::string replace_all(std::string_view s, std::string_view from, std::string_view to) {
    // An empty pattern would match at pos without ever moving it, so the loop below would not end.
    if (from.empty())
        return std::string(s);
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    while (true) {
        std::size_t const hit = s.find(from, pos);
        if (hit == std::string_view::npos)
            break;
        out.append(s.substr(pos, hit - pos));
        out.append(to);
        // Resuming behind the match in the source means inserted text is not searched again: "aaa"
        // with "aa" to "b" gives "ba".
        pos = hit + from.size();
    }
    out.append(s.substr(pos));
    return out;
}

std::string fenced_diff(std::string_view diff) {
    std::string out = "Diff:\n```diff\n";
    out.append(diff);
    out.append("\n```");
    return out;
}

} // namespace quietpad::ai::text
