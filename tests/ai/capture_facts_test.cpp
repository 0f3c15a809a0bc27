/*
 * Pins down two pure text functions: the Markdown that render_facts builds from a CaptureFacts,
 * and the address that page_of_browser_note picks out of a note. The rendering tests set some
 * fields and compare the full string, so order, blank lines and trailing spaces all count. Fields
 * left unset must leave no trace in the text.
 */
#include "ai/capture_facts.h"

#include <gtest/gtest.h>

namespace quietpad {
namespace {

using ai::CaptureFacts;
using ai::FileChange;

TEST(RenderFacts, EveryFactInItsPlace) {
    CaptureFacts facts;
    facts.commit = "abc1234";
    facts.commit_body = "Why it changed.\n\n- one\n";
    facts.command = "make test";
    facts.exit_status = "2";
    facts.page = "http://localhost:5173/login";
    facts.folder = "/home/dev/api";
    facts.branch = "main";
    facts.files = {{"src/a.cpp", 3, 1, false},
                   {"logo.png", std::nullopt, std::nullopt, false},
                   {"notes.txt", std::nullopt, std::nullopt, true}};
    // The output order is not the order of assignment above: body, command, short facts, then
    // files. Short facts end in two spaces, which Markdown reads as a line break; the last one,
    // here the branch, ends its paragraph instead.
    EXPECT_EQ(ai::render_facts(facts), "> Why it changed.\n>\n> - one\n\n"
                                       "**Command:**\n\n```\nmake test\n```\n\n"
                                       "**Exit status:** 2  \n"
                                       "**Commit:** `abc1234`  \n"
                                       "**Page:** `http://localhost:5173/login`  \n"
                                       "**Folder:** `/home/dev/api`  \n"
                                       "**Branch:** `main`\n\n"
                                       "**Files changed:**\n\n"
                                       "- `src/a.cpp` (+3 \u22121)\n"
                                       "- `logo.png` (binary)\n"
                                       "- `notes.txt` (new, not yet tracked)");
}

TEST(RenderFacts, NothingOrOnlyBlanksRenderNothing) {
    EXPECT_EQ(ai::render_facts({}), "");
    CaptureFacts blank_body;
    blank_body.commit_body = " \n\n ";
    EXPECT_EQ(ai::render_facts(blank_body), "");
}

// Text from the capture must not break out of its markup: a command holding a fence or a path
// holding a backtick stays inside its block or span.
TEST(RenderFacts, BackticksInTheTextCannotCloseTheMarkup) {
    CaptureFacts facts;
    facts.command = "echo ```; echo `date`";
    facts.uncommitted = true;
    facts.files = {{"`odd` name", 1, 0, false}};
    // The longest backtick run in the command is three, so its fence grows to four. The path has
    // single backticks, so its span uses two, padded with spaces because the path begins with one.
    EXPECT_EQ(ai::render_facts(facts), "**Command:**\n\n````\necho ```; echo `date`\n````\n\n"
                                       "**Files changed, not committed:**\n\n"
                                       "- `` `odd` name `` (+1 \u22120)");
}

TEST(PageOfBrowserNote, ReadsThePageLine) {
    EXPECT_EQ(ai::page_of_browser_note("TypeError: x is undefined\nPage: http://localhost:3000/a\n"
                                       "Stack:\nat f (app.js:1:2)"),
              "http://localhost:3000/a");
    EXPECT_EQ(ai::page_of_browser_note("browser capture"), std::nullopt);
    // An empty page line does not end the search; the next line with an address wins.
    EXPECT_EQ(ai::page_of_browser_note("Page: \nPage: http://127.0.0.1:8000/"),
              "http://127.0.0.1:8000/");
}

} // namespace
} // namespace quietpad
