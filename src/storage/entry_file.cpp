#include "storage/entry_file.h"

#include "platform/text.h"

namespace quietpad::storage {

namespace {

/// A header value stays on its one line: a line break inside it (a note's first lines used as a
/// title) would otherwise end the line early, and what follows could pose as another header key
/// or close the header.
void append_header_value(std::string& out, std::string_view value) {
    for (char const c : value)
        out += (c == '\n' || c == '\r') ? ' ' : c;
}

} // namespace

std::string header_value(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    append_header_value(out, value);
    return out;
}

std::string format_entry(std::string_view id, std::string_view timestamp, std::string_view tag,
                         std::string_view title, std::optional<std::string_view> screenshot_name,
                         std::string_view summary) {
    std::string out;
    out.reserve(summary.size() + id.size() + title.size() + 96);
    out += "---\nid: ";
    out += id;
    out += "\ntimestamp: ";
    out += timestamp;
    out += "\ntag: ";
    append_header_value(out, tag);
    out += "\ntitle: ";
    append_header_value(out, title);
    out += '\n';
    if (screenshot_name) {
        out += "screenshot: ";
        out += *screenshot_name;
        out += '\n';
    }
    out += "---\n\n";
    out += summary;
    out += '\n';
    return out;
}

SessionEntry parse_entry(std::string_view text, const fs::path& path) {
    SessionEntry entry;
    std::optional<std::string> screenshot;
    std::string body;
    bool open = false;
    bool closed = false;

    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t const eol = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, eol == std::string_view::npos ? text.npos : eol - pos);
        pos = eol == std::string_view::npos ? text.size() : eol + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);

        if (platform::trim(line) == "---") {
            if (open) {
                open = false;
                closed = true;
            } else if (!closed) {
                open = true;
            }
            continue;
        }
        if (open) {
            auto const colon = line.find(':');
            if (colon == std::string_view::npos)
                continue;
            std::string_view const key = platform::trim(line.substr(0, colon));
            std::string value(platform::trim(line.substr(colon + 1)));
            if (key == "id")
                entry.id = std::move(value);
            else if (key == "timestamp")
                entry.timestamp = std::move(value);
            else if (key == "tag")
                entry.tag = std::move(value);
            else if (key == "title")
                entry.title = std::move(value);
            else if (key == "screenshot")
                screenshot = std::move(value);
        } else if (closed) {
            body += line;
            body += '\n';
        }
    }

    entry.summary = std::string(platform::trim(body));
    if (entry.id.empty())
        entry.id = path.stem().native();
    if (screenshot)
        entry.screenshot_path = path.parent_path() / *screenshot;
    entry.markdown_path = path;
    return entry;
}

} // namespace quietpad::storage
