#include "storage/entry_file.h"

#include "platform/text.h"
#include "storage/conflict_names.h"
#include "storage/entry_text.h"

namespace quietpad::storage {

std::string header_value(std::string_view value) {
    return clean_header_value(value);
}

std::string format_entry(std::string_view id, std::string_view timestamp, std::string_view tag,
                         std::string_view title, std::optional<std::string_view> screenshot_name,
                         std::string_view summary) {
    // Every value is made plain text here, whatever captured it, so no control character
    // reaches the file, the page or a terminal that shows the log.
    std::string const body = clean_body(summary);
    std::string out;
    out.reserve(body.size() + id.size() + title.size() + 96);
    out += "---\nid: ";
    out += header_value(id);
    out += "\ntimestamp: ";
    out += header_value(timestamp);
    out += "\ntag: ";
    out += header_value(tag);
    out += "\ntitle: ";
    out += header_value(title);
    out += '\n';
    if (screenshot_name) {
        out += "screenshot: ";
        out += header_value(*screenshot_name);
        out += '\n';
    }
    out += "---\n\n";
    out += body;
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

        // Only the header's own two delimiter lines are special: once the header is closed, a
        // "---" line is the body's (a markdown rule, a YAML block in an agent prompt) and reads
        // back as written.
        if (!closed && platform::trim(line) == "---") {
            if (open) {
                open = false;
                closed = true;
            } else {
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
    // A sync engine that kept both sides of a change names one of them as a conflict copy, whose
    // header still carries the id of the other. The copy is an entry of its own: its id takes
    // the engine's addition to the name, so both stay reachable by id. An edit writes that id
    // into the copy's header, which then already ends with it.
    if (auto const conflict = conflict_name(path.filename().native());
        conflict && !entry.id.ends_with(conflict->marker))
        entry.id += conflict->marker;
    if (screenshot)
        entry.screenshot_path = path.parent_path() / *screenshot;
    entry.markdown_path = path;
    return entry;
}

} // namespace quietpad::storage
