/*
 * Pins the text form of an entry file and the cleaning of the values in it. format_entry builds
 * header lines between two "---" lines, then a blank line and the summary; parse_entry takes such
 * text together with the file's path and fills an entry from both. The writer has one exact form,
 * while the reader also accepts files with CRLF, padded delimiters or missing parts.
 * clean_header_value and clean_body remove terminal control sequences, and format_entry's output
 * is cleaned in the same way.
 */
#include "storage/entry_file.h"
#include "storage/entry_text.h"

#include <gtest/gtest.h>

namespace quietpad::storage {

TEST(EntryFile, FormatIsExact) {
    // Header values are not quoted or escaped, so the colon in the title stands as it is. Without
    // a screenshot the whole line is left out, not written with an empty value.
    EXPECT_EQ(format_entry("entry-007-bugfix", "2026-01-02T03:04:05+01:00", "bugfix",
                           "Fix: a thing", std::nullopt, "Line one\n\nLine two"),
              "---\nid: entry-007-bugfix\ntimestamp: 2026-01-02T03:04:05+01:00\ntag: bugfix\n"
              "title: Fix: a thing\n---\n\nLine one\n\nLine two\n");
    // An empty summary keeps its frame. The three final line feeds end the "---" line, make the
    // blank line and end the empty body.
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
    // The key ends at the first colon of the line; later ones belong to the value.
    EXPECT_EQ(entry.title, "Title: with colon");
    EXPECT_EQ(entry.summary, "Body\n\n  indented");
    // The header holds only the file name of the screenshot. The reader joins it to the folder of
    // the entry file, so the path given to parse_entry matters even though the text is passed in.
    EXPECT_EQ(entry.screenshot_path, path.parent_path() / "screenshot-003.png");
    EXPECT_EQ(entry.markdown_path, path);
}

TEST(EntryFile, LineBreaksInTagOrTitleStayInTheirHeaderLine) {
    // A title cut from a note of several lines must not add header keys or close the header.
    std::filesystem::path const path = "/data/p/2026-01-02/session-01/entry-001-update.md";
    auto const text = format_entry("entry-001-update", "t", "up\ndate",
                                   "first line\nscreenshot: ../../secret\r\n---\nlast",
                                   std::nullopt, "the summary");
    auto const entry = parse_entry(text, path);
    EXPECT_EQ(entry.tag, "up date");
    // Each break character becomes one space, so "\r\n" leaves two between "secret" and "---". Had
    // the breaks survived, the second line would read as a screenshot key and the third would
    // close the header.
    EXPECT_EQ(entry.title, "first line screenshot: ../../secret  --- last");
    EXPECT_EQ(entry.summary, "the summary");
    EXPECT_FALSE(entry.screenshot_path);
}

TEST(EntryFile, DashLinesOfASummaryReadBackAsWritten) {
    // An agent prompt with a YAML block, a note with markdown rules: only the header's two
    // delimiter lines are the file's own.
    std::string const summary = "---\nname: plan\n---\n\nStep one\n\n---\n\nStep two\n---";
    auto const text =
        format_entry("entry-001-prompt", "t", "prompt", "Plan", std::nullopt, summary);
    // After the header's second delimiter the reader must stop looking for more. Here the summary
    // itself starts and ends with "---", and trimming takes only whitespace.
    EXPECT_EQ(parse_entry(text, "/s/entry-001-prompt.md").summary, summary);
}

TEST(EntryFile, LenientReading) {
    struct Case {
        const char* name;
        std::string text;
        std::string id, tag, title, summary;
    };
    // Where the expected id is "entry-note", the text gave none and the name of the path passed
    // below is used, without ".md". In an unclosed header the keys read so far count, and the line
    // "body?" is dropped for want of a colon, so the summary stays empty.
    const Case kCases[] = {
        {"crlf", "---\r\nid: e-1\r\ntag: t\r\ntitle: T\r\n---\r\n\r\nbody\r\nmore\r\n", "e-1", "t",
         "T", "body\nmore"},
        {"dash line in body is kept", "---\nid: a\n---\nbefore\n---\nafter\n", "a", "", "",
         "before\n---\nafter"},
        {"body of rules and a front-matter block reads as written",
         "---\nid: r\n---\n\n---\ntitle: not a header\n---\n\nText\n  ---  \nEnd\n---\n", "r", "",
         "", "---\ntitle: not a header\n---\n\nText\n  ---  \nEnd\n---"},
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

// What captured text carries that a terminal or a viewer would act on, against what is stored.
TEST(EntryText, ControlCharactersNeverReachTheFile) {
    // The two results differ only in breaks and tabs. A header value must stay on one line, so
    // "a\tb\nc" becomes "a b c", while a body keeps both; "\r\n" gives two spaces in a header but
    // one line feed in a body.
    struct Case {
        const char* name;
        std::string in, header, body;
    };
    // Some literals are split because a hex escape takes in every hex digit that follows: "\x9B"
    // and "31m" in one piece would be read as a longer number. The explicit length 9 keeps the
    // NUL, where a plain literal would end. The bytes 80 and 94 inside E2 80 94 have the values of
    // C1 controls but belong to one character, so cleaning has to go by characters, not bytes.
    const Case kCases[] = {
        {"plain text is kept", "Fix caf\xC3\xA9 [1] ~", "Fix caf\xC3\xA9 [1] ~",
         "Fix caf\xC3\xA9 [1] ~"},
        {"NUL, BEL, backspace and DEL", std::string("a\0b\acd\bx\x7F", 9), "abcdx", "abcdx"},
        {"SGR colour", "\x1B[1;31merror\x1B[0m: boom", "error: boom", "error: boom"},
        {"cursor moves and screen clear", "\x1B[2J\x1B[Hok\x1B[?25l", "ok", "ok"},
        {"window title by OSC, ended by BEL",
         "\x1B]0;pwned\x07"
         "after",
         "after", "after"},
        {"hyperlink by OSC 8, ended by ST", "\x1B]8;;http://x\x1B\\link\x1B]8;;\x1B\\", "link",
         "link"},
        {"device control string", "a\x1BPq#0;1\x1B\\b", "ab", "ab"},
        {"two-byte escapes (charset, keypad)", "\x1B(0q\x1B=z", "qz", "qz"},
        {"an open string ends at the line's end", "x\x1B]0;never ended\nnext", "x next", "x\nnext"},
        {"escape at the very end", "end\x1B", "end", "end"},
        {"8-bit CSI and OSC",
         "a\xC2\x9B"
         "31mb\xC2\x9D"
         "0;t\xC2\x9C"
         "c",
         "abc", "abc"},
        {"other C1 controls, NEL among them",
         "a\xC2\x85"
         "b\xC2\x80"
         "c",
         "abc", "abc"},
        {"tab and line feed", "a\tb\nc", "a b c", "a\tb\nc"},
        {"CRLF and a lone CR", "a\r\nb\rc", "a  b c", "a\nb\nc"},
        {"ill-formed UTF-8 is replaced", "bad\xFF", "bad\xEF\xBF\xBD", "bad\xEF\xBF\xBD"},
        {"C1 look-alike bytes inside a character stay", "\xE2\x80\x94", "\xE2\x80\x94",
         "\xE2\x80\x94"},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clean_header_value(c.in), c.header);
        EXPECT_EQ(clean_body(c.in), c.body);
        // Cleaning twice changes nothing more.
        EXPECT_EQ(clean_header_value(c.header), c.header);
        EXPECT_EQ(clean_body(c.body), c.body);
    }
}

// The writer cleans every value, whichever capture made it, and what it writes reads back clean.
TEST(EntryText, TheWriterCleansTitleHeaderValuesAndSummary) {
    auto const text = format_entry("entry-001-note", "2026-01-02T03:04:05+00:00", "no\x1B[31mte",
                                   "Build \x1B[1mfailed\x1B[0m\x07 \x1B]0;x\x07now", std::nullopt,
                                   "line\x1B[2K one\r\nline\x01 two\x9B\n\tindented");
    // The first BEL in the title goes as a lone control, the second ends the OSC string and goes
    // with it, which leaves "Build failed now". The bare 9B in the summary lacks its lead byte C2,
    // so it is ill-formed UTF-8 and becomes EF BF BD instead of opening a control sequence.
    EXPECT_EQ(text, std::string("---\nid: entry-001-note\ntimestamp: 2026-01-02T03:04:05+00:00\n"
                                "tag: note\ntitle: Build failed now\n---\n\n"
                                "line one\nline two\xEF\xBF\xBD\n\tindented\n"));
    auto const entry = parse_entry(text, "/s/entry-001-note.md");
    EXPECT_EQ(entry.title, "Build failed now");
    EXPECT_EQ(entry.tag, "note");
}

} // namespace quietpad::storage
