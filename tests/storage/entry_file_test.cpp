#include "storage/entry_file.h"

#include <gtest/gtest.h>

namespace quietpad::storage {

TEST(EntryFile, FormatIsExact) {
    EXPECT_EQ(format_entry("entry-007-bugfix", "2026-01-02T03:04:05+01:00", "bugfix",
                           "Fix: a thing", std::nullopt, "Line one\n\nLine two"),
              "---\nid: entry-007-bugfix\ntimestamp: 2026-01-02T03:04:05+01:00\ntag: bugfix\n"
              "title: Fix: a thing\n---\n\nLine one\n\nLine two\n");
    EXPECT_EQ(
        format_entry("entry-001-x", "t", "x", "y", "screenshot-001.png", ""),
        "---\nid: entry-001-x\ntimestamp: t\ntag: x\ntitle: y\nscreenshot: screenshot-001.png\n"
        "---\n\n\n");
}

TEST(EntryFile, ReadsWhatItWrites) {
    std::filesystem::path const path = "/data/p/2026-01-02/session-01/entry-003-note.md";
    auto const text = format_entry("entry-003-note", "2026-01-02T03:04:05.5+00:00", "note",
                                   "Title: with colon", "screenshot-003.png", "Body\n\n  indented");
    auto const entry = parse_entry(text, path);
    EXPECT_EQ(entry.id, "entry-003-note");
    EXPECT_EQ(entry.timestamp, "2026-01-02T03:04:05.5+00:00");
    EXPECT_EQ(entry.tag, "note");
    EXPECT_EQ(entry.title, "Title: with colon");
    EXPECT_EQ(entry.summary, "Body\n\n  indented");
    EXPECT_EQ(entry.screenshot_path, path.parent_path() / "screenshot-003.png");
    EXPECT_EQ(entry.markdown_path, path);
}

TEST(EntryFile, LineBreaksInTagOrTitleStayInTheirHeaderLine) {
    // A title cut from a note of several lines must not add header keys or close the header.
    std::filesystem::path const path = "/data/p/2026-01-02/session-01/entry-001-update.md";
    auto const text = format_entry("entry-001-update", "t", "up\ndate",
                                   "first line\nscreenshot: ../../secret\r\n---\nlast", std::nullopt,
                                   "the summary");
    auto const entry = parse_entry(text, path);
    EXPECT_EQ(entry.tag, "up date");
    EXPECT_EQ(entry.title, "first line screenshot: ../../secret  --- last");
    EXPECT_EQ(entry.summary, "the summary");
    EXPECT_FALSE(entry.screenshot_path);
}

TEST(EntryFile, LenientReading) {
    struct Case {
        const char* name;
        std::string text;
        std::string id, tag, title, summary;
    };
    const Case kCases[] = {
        {"crlf", "---\r\nid: e-1\r\ntag: t\r\ntitle: T\r\n---\r\n\r\nbody\r\nmore\r\n", "e-1", "t",
         "T", "body\nmore"},
        {"dash line in body is dropped", "---\nid: a\n---\nbefore\n---\nafter\n", "a", "", "",
         "before\nafter"},
        {"no header keeps nothing", "just text\nno header\n", "entry-note", "", "", ""},
        {"lines before the header are ignored", "junk\n---\nid: b\n---\nbody", "b", "", "", "body"},
        {"repeated key: last wins, unknown keys ignored",
         "---\ntag: one\nmood: happy\ntag: two\nno colon here\n---\nx", "entry-note", "two", "",
         "x"},
        {"blank lines around the summary go", "---\nid: c\n---\n\n\n  text  \n\n\n", "c", "", "",
         "text"},
        {"header never closed", "---\nid: d\ntitle: open\nbody?", "d", "", "open", ""},
        {"padded dashes count", "  ---  \nid: e\n\t---\nbody", "e", "", "", "body"},
        {"empty id falls back to the file name", "---\nid:   \n---\nx", "entry-note", "", "", "x"},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.name);
        auto const entry = parse_entry(c.text, "/s/entry-note.md");
        EXPECT_EQ(entry.id, c.id);
        EXPECT_EQ(entry.tag, c.tag);
        EXPECT_EQ(entry.title, c.title);
        EXPECT_EQ(entry.summary, c.summary);
        EXPECT_EQ(entry.screenshot_path, std::nullopt);
    }
}

} // namespace quietpad::storage
