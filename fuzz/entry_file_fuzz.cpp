// The entry-file reader on any text, and the writer and reader together: what the writer makes
// of fields it can carry reads back as the same fields.

#include "fuzz_support.h"
#include "platform/text.h"
#include "storage/entry_file.h"
#include "storage/entry_text.h"

namespace {

using namespace quietpad;
using fuzz::is_trimmed;

const std::filesystem::path kPath = "/data/p/2026-01-02/session-01/entry-042-note.md";
constexpr std::string_view kStem = "entry-042-note";

// A value the reader gives: on one line, no surrounding white space.
bool one_line(std::string_view value) {
    return value.find('\n') == std::string_view::npos && is_trimmed(value);
}

// A value that one header line carries unchanged: on one line and already plain text (the writer
// cleans every header value).
bool header_safe(std::string_view value) {
    return one_line(value) && storage::header_value(value) == value;
}

// What a tag or title reads back as: the writer cleans it onto its line, and the reader trims the
// line.
std::string line_value(std::string_view value) {
    return std::string(platform::trim(storage::header_value(value)));
}

// A summary that reads back unchanged: trimmed and already plain text (the writer cleans it, and
// the reader trims it). Its "---" lines are its own and read back as written.
bool summary_safe(std::string_view summary) {
    return is_trimmed(summary) && storage::clean_body(summary) == summary;
}

// What the writer makes holds no control character but line feed and tab, in neither its 7-bit
// nor its 8-bit (UTF-8 U+0080 to U+009F) form.
bool plain_text(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto const c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F)
            return false;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)
            return false;
    }
    return true;
}

// The screenshot value that gives the entry's screenshot path: the path relative to the entry's
// folder when it lies below it, else the whole path.
std::string screenshot_name(const std::filesystem::path& screenshot) {
    std::string const folder = kPath.parent_path().native() + "/";
    std::string const text = screenshot.native();
    return text.starts_with(folder) ? text.substr(folder.size()) : text;
}

void check_same(const storage::SessionEntry& got, const storage::SessionEntry& want) {
    FUZZ_CHECK(got.id == want.id);
    FUZZ_CHECK(got.timestamp == want.timestamp);
    FUZZ_CHECK(got.tag == line_value(want.tag));
    FUZZ_CHECK(got.title == line_value(want.title));
    FUZZ_CHECK(got.summary == want.summary);
    FUZZ_CHECK(got.screenshot_path == want.screenshot_path);
    FUZZ_CHECK(got.markdown_path == want.markdown_path);
}

// Any text: the reader never fails, and what it reads is what the writer can write again.
void check_reader(std::string_view text) {
    auto const entry = storage::parse_entry(text, kPath);
    FUZZ_CHECK(!entry.id.empty());
    for (auto const* field : {&entry.id, &entry.timestamp, &entry.tag, &entry.title})
        FUZZ_CHECK(one_line(*field));
    FUZZ_CHECK(is_trimmed(entry.summary));
    FUZZ_CHECK(entry.markdown_path == kPath);

    if (!summary_safe(entry.summary) || !header_safe(entry.id) || !header_safe(entry.timestamp))
        return;
    std::optional<std::string> shot;
    if (entry.screenshot_path)
        shot = screenshot_name(*entry.screenshot_path);
    if (shot && !header_safe(*shot))
        return;
    auto const written = storage::format_entry(
        entry.id, entry.timestamp, entry.tag, entry.title,
        shot ? std::optional<std::string_view>(*shot) : std::nullopt, entry.summary);
    check_same(storage::parse_entry(written, kPath), entry);
}

// Fields taken from the input (cut at NUL bytes: id, timestamp, tag, title, summary and an
// optional screenshot name), written and read back. Tag and title may hold any text.
void check_writer(std::string_view input) {
    auto const parts = fuzz::split(input, '\0');
    if (parts.size() < 5 || parts.size() > 6)
        return;
    std::optional<std::string_view> const shot =
        parts.size() == 6 ? std::optional<std::string_view>(parts[5]) : std::nullopt;
    if (!header_safe(parts[0]) || !header_safe(parts[1]))
        return;
    if ((shot && !header_safe(*shot)) || !summary_safe(parts[4]))
        return;

    auto const text = storage::format_entry(parts[0], parts[1], parts[2], parts[3], shot, parts[4]);
    FUZZ_CHECK(text.starts_with("---\nid: ") && text.ends_with('\n'));
    FUZZ_CHECK(plain_text(text));
    auto const entry = storage::parse_entry(text, kPath);
    FUZZ_CHECK(entry.id == (parts[0].empty() ? kStem : parts[0]));
    FUZZ_CHECK(entry.timestamp == parts[1]);
    FUZZ_CHECK(entry.tag == line_value(parts[2]));
    FUZZ_CHECK(entry.title == line_value(parts[3]));
    FUZZ_CHECK(entry.summary == parts[4]);
    FUZZ_CHECK(entry.screenshot_path.has_value() == shot.has_value());
    if (shot)
        FUZZ_CHECK(*entry.screenshot_path == kPath.parent_path() / *shot);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto const text = fuzz::as_text(data, size);
    check_reader(text);
    check_writer(text);
    return 0;
}
