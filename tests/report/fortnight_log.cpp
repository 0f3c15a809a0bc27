/*
 * Turns a fixed table of captures into entry files on disk, so that tests can compare reports with
 * results known in advance. The table holds raw facts; a private helper makes a tag, title and
 * summary from each, and the writer formats these and stores them under project, day folder and
 * session. The order of the captures matters, since it decides the number in each entry's id and
 * file name.
 */
#include "report/fortnight_log.h"

#include "ai/capture_facts.h"
#include "ai/drafting.h"
#include "storage/entry_file.h"

#include <cstdio>
#include <fstream>
#include <map>

namespace quietpad::testing {

namespace {

// Commits, failed commands and browser errors pass through ai::plain_draft together with their
// facts. Prompts and notes are put together here directly, so no facts are handed over for them.
storage::EntryDraft draft_of(const KnownCapture& capture) {
    ai::CaptureFacts facts;
    switch (capture.kind) {
    case KnownCapture::Commit:
        facts.commit = capture.extra;
        facts.branch = "main";
        return ai::plain_draft(capture.text, facts);
    // The braces give `draft` its own scope; without them the later case labels would jump past
    // its initialisation, which C++ rejects.
    case KnownCapture::Failed: {
        facts.command = capture.text;
        facts.exit_status = capture.extra;
        facts.folder = "/work/" + capture.project;
        auto draft = ai::plain_draft(
            "shell command failed (exit " + capture.extra + "): " + capture.text, facts);
        return draft;
    }
    case KnownCapture::Browser:
        facts.page = capture.extra;
        return ai::plain_draft(capture.text + "\nPage: " + capture.extra, facts);
    case KnownCapture::Prompt:
        // Logged word for word, as prompts are.
        return {"note", ai::first_characters(capture.text), capture.text};
    case KnownCapture::Note:
        return {"decision", capture.text, "We chose this because it is simpler."};
    }
    // Reached only when `kind` holds a value outside the enumerators, as each case above returns.
    return {};
}

} // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid for callers.
const std::vector<KnownCapture>& fortnight() {
    using K = KnownCapture;
    static const std::vector<KnownCapture> captures = {
        // Week one.
        {"alpha", "2026-11-30", "2026-11-30T10:00:00+01:00", K::Commit, "Start the login form",
         "a300001"},
        {"gamma", "2026-12-02", "2026-12-02T15:00:00+01:00", K::Note, "Drop the XML export", ""},
        {"beta", "2026-12-03", "2026-12-03T11:00:00+01:00", K::Commit, "Cache the feed", "b030001"},
        // Week two. Monday: beta's commit is logged twice (a hook run again after an amend).
        {"beta", "2026-12-07", "2026-12-07T09:00:00+01:00", K::Commit, "Start the importer",
         "b070001"},
        {"beta", "2026-12-07", "2026-12-07T09:25:00+01:00", K::Commit, "Start the importer",
         "b070001"},
        {"alpha", "2026-12-08", "2026-12-08T13:00:00+01:00", K::Prompt,
         "explain why the session expires\nafter ten minutes", ""},
        {"alpha", "2026-12-10", "2026-12-10T16:00:00+01:00", K::Commit, "Add the password field",
         "a100001"},
        // Friday.
        {"alpha", "2026-12-11", "2026-12-11T09:00:00+01:00", K::Commit, "Fix the login redirect",
         "a110001"},
        {"alpha", "2026-12-11", "2026-12-11T09:20:00+01:00", K::Failed, "npm test", "1"},
        {"alpha", "2026-12-11", "2026-12-11T09:40:00+01:00", K::Failed, "npm test", "1"},
        {"alpha", "2026-12-11", "2026-12-11T10:30:00+01:00", K::Failed, "npm run lint", "2"},
        {"alpha", "2026-12-11", "2026-12-11T14:00:00+01:00", K::Prompt,
         "write tests for the redirect\nand for the form", ""},
        {"beta", "2026-12-11", "2026-12-11T23:50:00+01:00", K::Note, "Check the deploy", ""},
        // After midnight, still in Friday's session (the window's session is not renewed).
        {"beta", "2026-12-11", "2026-12-12T00:10:00+01:00", K::Commit, "Deploy the hotfix",
         "b120001"},
        // Monday.
        {"alpha", "2026-12-14", "2026-12-14T08:50:00+01:00", K::Commit, "Handle expired sessions",
         "a140001"},
        {"alpha", "2026-12-14", "2026-12-14T09:10:00+01:00", K::Browser,
         "TypeError: user is undefined", "http://localhost:3000/login"},
    };
    return captures;
}

std::vector<std::filesystem::path> write_captures(const std::filesystem::path& root,
                                                  const std::vector<KnownCapture>& captures) {
    // One counter per session folder, starting at zero, so the first entry in a folder is 001.
    // Alpha's five captures of 2026-12-11 become 001 to 005, while beta's two in its own folder
    // for that day become 001 and 002.
    std::map<std::filesystem::path, int> numbers;
    std::vector<std::filesystem::path> written;
    for (auto const& capture : captures) {
        auto const folder = root / capture.project / capture.folder_date / "session-01";
        std::filesystem::create_directories(folder);
        auto const draft = draft_of(capture);
        char id[64];
        std::snprintf(id, sizeof id, "entry-%03d-%s", ++numbers[folder], draft.tag.c_str());
        auto const path = folder / (std::string(id) + ".md");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is recorded. A second call with the same root counts from 001 again and
        // overwrites files of the same name.
        std::ofstream(path) << storage::format_entry(id, capture.timestamp, draft.tag, draft.title,
                                                     std::nullopt, draft.summary);
        written.push_back(path);
    }
    return written;
}

} // namespace quietpad::testing
