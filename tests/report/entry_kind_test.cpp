// The kind and facts of an entry, read from the summaries the captures write.
#include "ai/capture_facts.h"
#include "ai/drafting.h"
#include "report/entry_kind.h"

#include <gtest/gtest.h>

namespace quietpad::report {
namespace {

storage::SessionEntry entry(const ai::EntryDraft& draft) {
    storage::SessionEntry out;
    out.tag = draft.tag;
    out.title = draft.title;
    out.summary = draft.summary;
    return out;
}

TEST(ReportEntryKind, CapturesAreKnownByTheirFacts) {
    ai::CaptureFacts commit;
    commit.commit = "abc1234";
    commit.commit_body = "Longer text.\n\n**Commit:** `fake`";
    commit.branch = "main";
    ai::CaptureFacts failed;
    failed.command = "make test ```x```\n  --verbose";
    failed.exit_status = "2";
    failed.folder = "/w";
    failed.branch = "main";
    ai::CaptureFacts browser;
    browser.page = "http://localhost:3000/`x`";

    struct Case {
        std::string_view what;
        storage::SessionEntry entry;
        EntryKind kind;
        EntryFacts facts;
    };
    auto drafted = ai::with_facts({"bugfix", "Retry the login", "**Problem:** p"}, commit);
    Case const cases[] = {
        {"a commit without the model",
         entry(ai::plain_draft("Retry the login", commit)),
         EntryKind::Commit,
         {EntryKind::Commit, "abc1234", "", "", ""}},
        {"a commit drafted by the model",
         entry(drafted),
         EntryKind::Commit,
         {EntryKind::Commit, "abc1234", "", "", ""}},
        {"a failed command",
         entry(ai::plain_draft("shell command failed (exit 2)", failed)),
         EntryKind::FailedCommand,
         {EntryKind::FailedCommand, "", "make test ```x```\n  --verbose", "2", ""}},
        {"a browser error",
         entry(ai::plain_draft("TypeError", browser)),
         EntryKind::BrowserError,
         {EntryKind::BrowserError, "", "", "", "http://localhost:3000/`x`"}},
        {"an agent prompt",
         entry({"note", ai::first_characters("fix the flaky login test\nplease"),
                "fix the flaky login test\nplease"}),
         EntryKind::AgentPrompt,
         {EntryKind::AgentPrompt, "", "", "", ""}},
        {"a long agent prompt",
         entry({"note", ai::first_characters(std::string(70, 'x') + " tail"),
                std::string(70, 'x') + " tail"}),
         EntryKind::AgentPrompt,
         {EntryKind::AgentPrompt, "", "", "", ""}},
        {"a note the model titled",
         entry({"note", "Keep SQLite", "We keep SQLite because."}),
         EntryKind::Note,
         {}},
        {"a plain note", entry(ai::plain_draft("Try the token cache", {})), EntryKind::Note, {}},
        {"an entry written by hand", entry({"", "", ""}), EntryKind::Note, {}},
    };
    for (auto const& c : cases) {
        auto const facts = read_facts(c.entry);
        EXPECT_EQ(facts.kind, c.kind) << c.what << "\n" << c.entry.summary;
        EXPECT_EQ(facts.commit, c.facts.commit) << c.what;
        EXPECT_EQ(facts.command, c.facts.command) << c.what;
        EXPECT_EQ(facts.exit_status, c.facts.exit_status) << c.what;
        EXPECT_EQ(facts.page, c.facts.page) << c.what;
    }
}

TEST(ReportEntryKind, AScreenshotMakesABrowserError) {
    storage::SessionEntry shot = entry(ai::plain_draft("Error on the page", {}));
    shot.screenshot_path = "/x/screenshot-001.png";
    EXPECT_EQ(read_facts(shot).kind, EntryKind::BrowserError);
}

TEST(ReportEntryKind, FirstLineSkipsBlankLines) {
    EXPECT_EQ(first_line("\n  \n  write the tests \nand more"), "write the tests");
    EXPECT_EQ(first_line(""), "");
}

} // namespace
} // namespace quietpad::report
