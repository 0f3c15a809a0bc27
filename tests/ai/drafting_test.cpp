/*
 * Checks how a developer's note, an optional diff and the capture's facts become an entry with
 * tag, title and summary. The early tests cover the pure text steps: the prompt, the plain draft
 * made without a model, title cutting, fence removal and the two readings of a reply, strict JSON
 * first and a lenient text search after it. The later ones run the whole path against a fake
 * server, where the settings decide whether a request is sent at all. A readable reply becomes the
 * entry; otherwise the plain draft is used, with a reason once a model was asked. Those tests must
 * set the endpoint and the reply before the call.
 */
#include "ai/drafting.h"
#include "ai_fixture.h"
#include "storage/entry_tags.h"

namespace quietpad {
namespace {

using ai::EntryDraft;
using ai::parse_draft;
using testing::AiTest;
using testing::FakeReply;
using namespace std::chrono_literals;

// Opens the sentence that gives the reason in a plain draft. It is absent when no endpoint is set,
// since then nothing has failed.
constexpr std::string_view kWithout = "Drafted without the model: ";

// Stands where the fenced diff would be when the diff is nullopt.
constexpr std::string_view kNoDiff =
    "No diff available \u2014 there is no code change to reason about. Base the summary only on "
    "the note above; if the note is also thin, say so plainly instead of inventing detail.";

// Gives an empty string when times is zero or less. The count is of units, not bytes, which
// matters for the multi-byte cases below.
std::string repeat(std::string_view unit, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

// --- prompts and drafts without the model ------------------------------------------------------

TEST(DraftingPrompt, IsTwelveLinesWithoutAFinalLineFeed) {
    EXPECT_EQ(ai::kDraftingSystemPrompt, testing::kDraftingPrompt);
    // Eleven line feeds separate twelve lines, because the last line is not terminated.
    EXPECT_EQ(std::count(ai::kDraftingSystemPrompt.begin(), ai::kDraftingSystemPrompt.end(), '\n'),
              11);
    EXPECT_FALSE(ai::kDraftingSystemPrompt.ends_with('\n'));
}

TEST(DraftingUserMessage, NoteThenFencedDiff) {
    EXPECT_EQ(
        ai::drafting_user_message("fix login", std::string_view("-a\n+b")),
        "Developer's note (a hint, not the full story): fix login\n\nDiff:\n```diff\n-a\n+b\n```");
}

TEST(DraftingUserMessage, AnEmptyDiffIsStillAFencedBlock) {
    // Present but empty differs from nullopt: the block is still written, around an empty line.
    EXPECT_EQ(ai::drafting_user_message("n", std::string_view("")),
              "Developer's note (a hint, not the full story): n\n\nDiff:\n```diff\n\n```");
}

TEST(DraftingUserMessage, NoDiffGivesTheNoDiffText) {
    EXPECT_EQ(ai::drafting_user_message("n", std::nullopt),
              "Developer's note (a hint, not the full story): n\n\n" + std::string(kNoDiff));
}

TEST(DraftingUserMessage, ABlankNoteIsSentAsNoneGiven) {
    // Blanks, tabs and line feeds alone count as no note, just like the empty string below.
    EXPECT_EQ(ai::drafting_user_message(" \t\n", std::nullopt),
              "Developer's note (a hint, not the full story): (none given)\n\n" +
                  std::string(kNoDiff));
    EXPECT_EQ(
        ai::drafting_user_message("", std::string_view("d")),
        "Developer's note (a hint, not the full story): (none given)\n\nDiff:\n```diff\nd\n```");
    // A note with content is sent as received, surrounding blanks included, never shortened.
    std::string const long_note = "  " + std::string(5000, 'n') + "  ";
    EXPECT_EQ(ai::drafting_user_message(long_note, std::nullopt),
              "Developer's note (a hint, not the full story): " + long_note + "\n\n" +
                  std::string(kNoDiff));
}

TEST(PlainDraft, KeepsTheWholeNoteAndTheFacts) {
    // The facts are shared by the table's cases, and their rendering is written out by hand so
    // that the layout is checked too. The deletions carry the minus sign U+2212, not a hyphen.
    ai::CaptureFacts facts;
    facts.commit = "abc1234";
    facts.files = {{"src/a.cpp", 3, 1, false}};
    std::string const rendered =
        "**Commit:** `abc1234`\n\n**Files changed:**\n\n- `src/a.cpp` (+3 \u22121)";
    // 18 + 10 * 16 + 3 = 181 characters, well over the title's limit of sixty, so the title is cut
    // and the summary has to hold the full text.
    std::string const long_note = "a failing command " + repeat("with many words ", 10) + "end";
    struct Case {
        std::string name;
        std::string note;
        std::optional<std::string> reason;
        EntryDraft want;
    };
    // The parts of a summary come in a set order with an empty line between them: the whole note,
    // the facts, then the reason.
    Case const cases[] = {
        {"a short note is also the summary's start",
         "fix login",
         std::nullopt,
         {"update", "fix login", "fix login\n\n" + rendered}},
        {"a cut note is whole in the summary",
         long_note,
         std::nullopt,
         {"update", ai::note_title(long_note), long_note + "\n\n" + rendered}},
        {"a second line puts the note in the summary",
         "subject\nmore words",
         std::nullopt,
         {"update", "subject", "subject\nmore words\n\n" + rendered}},
        {"a reason comes last, on one line",
         "fix login",
         "local model server returned 500",
         {"update", "fix login",
          "fix login\n\n" + rendered + "\n\n" + std::string(kWithout) +
              "local model server returned 500"}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(ai::plain_draft(c.note, facts, c.reason), c.want) << c.name;
    // Without facts or reason nothing but the note is written, and never a placeholder.
    EXPECT_EQ(ai::plain_draft("  fix login\n", {}),
              (EntryDraft{"update", "fix login", "fix login"}));
    // The title takes the first line, and the summary keeps both.
    EXPECT_EQ(ai::plain_draft("one\ntwo", {}), (EntryDraft{"update", "one", "one\ntwo"}));
}

// The limit is sixty characters with the ellipsis counted, so a cut title keeps at most 59 of the
// note's own.
TEST(NoteTitle, IsTheFirstLineCutAtAWordBoundary) {
    std::string const sixty = repeat("0123456789", 6);
    struct Case {
        std::string name;
        std::string note;
        std::string want;
    };
    // For the word boundary, nine units of "abcdefg " make 72 characters. The last space among the
    // first 59 is at index 55, so 55 characters and the ellipsis remain. With 59 letters and then
    // a space, the cut already falls on a boundary and no letter is lost. Sixty two-byte
    // characters are 120 bytes and still stay whole, as bytes are not what is counted.
    Case const cases[] = {
        {"short", "fix login", "fix login"},
        {"exactly sixty characters stay whole", sixty, sixty},
        {"sixty-one without a space are cut inside", sixty + "x", sixty.substr(0, 59) + "\u2026"},
        {"the cut falls at the last space", repeat("abcdefg ", 9),
         repeat("abcdefg ", 7).substr(0, 55) + "\u2026"},
        {"a space right at the limit is a boundary", std::string(59, 'a') + " bcd",
         std::string(59, 'a') + "\u2026"},
        {"only the first line", "first line\nsecond line", "first line"},
        {"blank lines and blanks are skipped", "\n  \r\n  spaced title \r\nrest", "spaced title"},
        {"counted in scalar values", repeat("\xC3\xA9", 60), repeat("\xC3\xA9", 60)},
        {"a multi-byte cut splits no character", repeat("\xF0\x9F\x90\x9B", 61),
         repeat("\xF0\x9F\x90\x9B", 59) + "\u2026"},
        {"blank", "  \n ", ""},
    };
    for (auto const& c : cases)
        EXPECT_EQ(ai::note_title(c.note), c.want) << c.name;
}

// A replaced secret in a long note stays whole in the title or leaves it whole.
TEST(NoteTitle, NeverCutsAReplacedSecret) {
    // 24 characters with spaces at offsets 10 and 17. Those inner spaces are what a plain cut at
    // the last space could wrongly pick.
    std::string const marker = "[redacted: GitHub token]";
    struct Case {
        std::string name;
        std::string note;
        std::string want;
    };
    // In the first case the marker starts at index 56 and crosses the limit, so the cut goes back
    // to the space at 55. In the second it starts at 41 and its inner space at 58 is the last one
    // before the limit; cutting there would leave "[redacted: GitHub", so the cut moves to 40. A
    // marker at the very start has nothing before it to fall back to, so it is kept whole and the
    // text after it goes.
    Case const cases[] = {
        {"a marker just past the last space before the limit is left out",
         "rotated the deploy credentials and pushed the new token " + marker + " to the vault",
         "rotated the deploy credentials and pushed the new token\u2026"},
        {"a marker whose own space is the last one before the limit",
         std::string(40, 'a') + " " + marker + " rest", std::string(40, 'a') + "\u2026"},
        {"a marker wholly before the cut stays",
         "token " + marker + " was rotated, and the other services were told of the change",
         "token " + marker + " was rotated, and the other\u2026"},
        {"a line that begins with a marker keeps it",
         marker + "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", marker + "\u2026"},
        {"a bracket that is no marker is cut as any text",
         std::string(50, 'b') + " [not a marker of anything here]",
         std::string(50, 'b') + " [not a\u2026"},
    };
    for (auto const& c : cases) {
        auto const title = ai::note_title(c.note);
        EXPECT_EQ(title, c.want) << c.name;
        // However it is cut, no marker is left open.
        auto const open = title.rfind("[redacted:");
        // Looks at the last marker in the title, the one a cut could have opened. A title without
        // a marker passes.
        EXPECT_TRUE(open == std::string::npos || title.find(']', open) != std::string::npos)
            << c.name << ": " << title;
    }
}

TEST(PlainDraft, CarriesTheTagItIsGiven) {
    // The reason is passed as nullopt just to reach the tag, which is the last parameter and is
    // "update" when left out.
    EXPECT_EQ(ai::plain_draft("Chose SQLite", {}, std::nullopt, "note"),
              (EntryDraft{"note", "Chose SQLite", "Chose SQLite"}));
    EXPECT_EQ(ai::plain_draft("Chose SQLite", {}).tag, "update");
}

// Unlike note_title this is a bare prefix: no ellipsis, no search for a word boundary, and blanks
// and line feeds are kept.
TEST(FirstCharacters, IsTheFirstSixtyScalarValuesUntrimmed) {
    EXPECT_EQ(ai::first_characters(repeat("0123456789", 10)), repeat("0123456789", 6));
    EXPECT_EQ(ai::first_characters(repeat("\xC3\xA9", 61)), repeat("\xC3\xA9", 60));
    EXPECT_EQ(ai::first_characters(" a\nb "), " a\nb ");
}

// --- strip_code_fence ------------------------------------------------------------------------

TEST(StripCodeFence, RemovesAJsonOrBareFence) {
    EXPECT_EQ(ai::strip_code_fence("```json\n{\"a\":1}\n```"), "{\"a\":1}");
    EXPECT_EQ(ai::strip_code_fence("  ```\n\n{\"a\":1}\n```  \n"), "{\"a\":1}");
    // The label needs no line break after it, and the closing fence none before it.
    EXPECT_EQ(ai::strip_code_fence("```json{\"a\":1}```"), "{\"a\":1}");
    // A run of six backticks at the end goes as a whole, not just its last three.
    EXPECT_EQ(ai::strip_code_fence("```json\n{}\n``````"), "{}");
    EXPECT_EQ(ai::strip_code_fence("  {\"a\":1}\n"), "{\"a\":1}");
    // The text does not open with a fence, so the backticks at its end belong to it and stay.
    EXPECT_EQ(ai::strip_code_fence("no fence ```"), "no fence ```");
}

TEST(StripCodeFence, KeepsOtherLabels) {
    // Just the exact lower-case "json" is taken as a label. Others remain as the first line of the
    // text, which then fails as JSON.
    EXPECT_EQ(ai::strip_code_fence("```JSON\n{}\n```"), "JSON\n{}");
    EXPECT_EQ(ai::strip_code_fence("```text\nhello\n```"), "text\nhello");
    EXPECT_EQ(ai::strip_code_fence("```js"), "js"); // fewer than four characters: kept
}

TEST(StripCodeFence, FenceOnlyGivesEmpty) {
    EXPECT_EQ(ai::strip_code_fence("```"), "");
    // One run serves as both opening and closing fence, and nothing is left between.
    EXPECT_EQ(ai::strip_code_fence("``````"), "");
    EXPECT_EQ(ai::strip_code_fence("```json"), "");
    EXPECT_EQ(ai::strip_code_fence(""), "");
    EXPECT_EQ(ai::strip_code_fence(" \n\t "), "");
}

TEST(StripCodeFence, OnlyLineFeedsAreDroppedAtTheStart) {
    EXPECT_EQ(ai::strip_code_fence("```json\n\n  {}\n```"), "{}"); // final trim takes the blanks
    // The carriage return stops the dropping of line feeds at the start, so it is the final trim
    // that removes both characters.
    EXPECT_EQ(ai::strip_code_fence("```\r\n{}\n```"), "{}");
}

// --- extract_quoted_value ----------------------------------------------------------------------

TEST(ExtractQuotedValue, ReadsTheTextBetweenTheQuotes) {
    EXPECT_EQ(ai::extract_quoted_value(R"({"tag": "bugfix"})", "tag"), "bugfix");
    // White space, line breaks included, may stand on both sides of the colon.
    EXPECT_EQ(ai::extract_quoted_value("{\"tag\"\n :\t \"ui\"", "tag"), "ui");
    EXPECT_EQ(ai::extract_quoted_value(R"({"title":""})", "title"), "");
    EXPECT_EQ(ai::extract_quoted_value(R"("a":"1","a":"2")", "a"), "1");   // the first one
    EXPECT_EQ(ai::extract_quoted_value(R"({"x": "a\nb"})", "x"), "a\\nb"); // not interpreted
}

TEST(ExtractQuotedValue, AnEscapedQuoteEndsTheValue) {
    // The search stops at the first quote and does not look at the backslash before it, so that
    // backslash ends the value.
    EXPECT_EQ(ai::extract_quoted_value(R"({"title": "say \"hi\" now"})", "title"), "say \\");
}

TEST(ExtractQuotedValue, NothingWithoutKeyColonOrQuotes) {
    // The key must be followed at once by its closing quote, so "tag" is not found inside "tags".
    EXPECT_EQ(ai::extract_quoted_value(R"({"tags": "x"})", "tag"), std::nullopt);
    EXPECT_EQ(ai::extract_quoted_value(R"({tag: "x"})", "tag"), std::nullopt);
    EXPECT_EQ(ai::extract_quoted_value(R"({"tag" "x"})", "tag"), std::nullopt);
    EXPECT_EQ(ai::extract_quoted_value(R"({"tag": 5})", "tag"), std::nullopt);
    // The value opens but has no closing quote, so there is no end to read up to.
    EXPECT_EQ(ai::extract_quoted_value(R"({"tag": "open)", "tag"), std::nullopt);
    EXPECT_EQ(ai::extract_quoted_value(R"({"tag":)", "tag"), std::nullopt);
    EXPECT_EQ(ai::extract_quoted_value("", "tag"), std::nullopt);
}

// --- parse_draft: strict -----------------------------------------------------------------------

TEST(ParseDraftStrict, ReadsTheBareObject) {
    EXPECT_EQ(parse_draft(R"({"tag":"bugfix","title":"Fix login","summary":"**Problem:** x"})"),
              (EntryDraft{"bugfix", "Fix login", "**Problem:** x"}));
}

TEST(ParseDraftStrict, AJsonFenceReadsLikeTheBareObject) {
    auto const bare = parse_draft(R"({"tag":"ui","title":"t","summary":"s"})");
    auto const fenced =
        parse_draft("\n```json\n{\"tag\":\"ui\",\"title\":\"t\",\"summary\":\"s\"}\n```\n");
    // Without this, two failed readings would compare equal as nullopt and the test would pass for
    // the wrong reason.
    ASSERT_TRUE(bare);
    EXPECT_EQ(fenced, bare);
}

TEST(ParseDraftStrict, UnknownTagsBecomeUpdate) {
    // Tags compare with case, so "Bugfix" is as unknown as "hotfix". An unknown tag does not fail
    // the draft.
    EXPECT_EQ(parse_draft(R"({"tag":"Bugfix","title":"t","summary":"s"})")->tag, "update");
    EXPECT_EQ(parse_draft(R"({"tag":"hotfix","title":"t","summary":"s"})")->tag, "update");
    EXPECT_EQ(parse_draft(R"({"tag":"","title":"t","summary":"s"})")->tag, "update");
    // Walks the list of storage itself, so a tag added there is checked here without a change to
    // this test.
    for (auto tag : storage::kEntryTags) {
        auto const draft =
            parse_draft(R"({"tag":")" + std::string(tag) + R"(","title":"t","summary":"s"})");
        ASSERT_TRUE(draft);
        EXPECT_EQ(draft->tag, tag);
    }
}

TEST(ParseDraftStrict, WrittenOutBreaksBecomeRealOnes) {
    // JSON text \\n is the two characters backslash and n: they become a line feed.
    EXPECT_EQ(parse_draft(R"({"tag":"note","title":"t","summary":"a\\nb\\tc"})")->summary,
              "a\nb\tc");
    // A JSON-escaped line feed is already a line feed.
    EXPECT_EQ(parse_draft(R"({"tag":"note","title":"t","summary":"a\nb"})")->summary, "a\nb");
}

TEST(ParseDraftStrict, KeepsTheTitleAndIgnoresOtherMembers) {
    // An empty title is accepted as long as the member is there as a string.
    EXPECT_EQ(parse_draft(R"({"tag":"note","title":"","summary":"s","confidence":0.9})"),
              (EntryDraft{"note", "", "s"}));
    // The strict reading trims neither title nor summary; the \t inside the raw string is a JSON
    // escape and arrives as a real tab.
    EXPECT_EQ(parse_draft(R"({"tag":"note","title":" spaced\ttitle ","summary":"  s  "})"),
              (EntryDraft{"note", " spaced\ttitle ", "  s  "}));
}

// --- parse_draft: lenient ----------------------------------------------------------------------

TEST(ParseDraftLenient, ProseBeforeTheObjectIsRead) {
    // The leading prose makes the reply invalid as JSON, so the fields are found by their quoted
    // keys instead.
    auto const draft =
        parse_draft("Sure! Here is the entry:\n"
                    R"({"tag": "bugfix", "title": "Fix login", "summary": "**Problem:** x"})");
    EXPECT_EQ(draft, (EntryDraft{"bugfix", "Fix login", "**Problem:** x"}));
}

TEST(ParseDraftLenient, ATitleWithAnEscapedQuoteEndsBeforeIt) {
    auto const draft =
        parse_draft(R"(Here: {"tag": "ui", "title": "Fix \"Save\" button", "summary": "s"})");
    ASSERT_TRUE(draft);
    // The lenient title comes from the quote search, so it ends at the escaped quote and keeps the
    // backslash. The tag is looked up on its own and is not affected.
    EXPECT_EQ(draft->title, "Fix \\");
    EXPECT_EQ(draft->tag, "ui");
}

TEST(ParseDraftLenient, ABlockMarkerAndIndentationAreDropped) {
    // The summary here has no quotes at all. The bar after the colon, the indentation of the lines
    // and the closing brace are removed, and the line break between the two lines is kept.
    auto const draft = parse_draft("{\"tag\": \"feature\", \"title\": \"t\", \"summary\": |\n"
                                   "    **Problem:** none\n"
                                   "    **Fix:** added\n"
                                   "}");
    EXPECT_EQ(draft, (EntryDraft{"feature", "t", "**Problem:** none\n**Fix:** added"}));
}

TEST(ParseDraftLenient, PromptStyleLinesComeOutClean) {
    // A reply with several quoted lines as the summary is not JSON. The quotes and commas around
    // the lines go, and the lines themselves are joined by line feeds.
    auto const draft = parse_draft("{\"tag\": \"bugfix\", \"title\": \"Fix crash\", \"summary\":\n"
                                   "\"**Problem:** it crashed\",\n"
                                   "\"**Fix:** guarded the pointer\",\n"
                                   "\"**Reasoning:** null was possible\",\n"
                                   "}");
    EXPECT_EQ(draft, (EntryDraft{"bugfix", "Fix crash",
                                 "**Problem:** it crashed\n**Fix:** guarded the pointer\n"
                                 "**Reasoning:** null was possible"}));
}

TEST(ParseDraftLenient, MembersAfterTheSummaryEndUpInIt) {
    auto const draft = parse_draft(R"(x {"title": "t", "summary": "s", "tag": "ui"})");
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->tag, "ui");
    // The lenient summary runs from its key to the end of the reply, less the outer quotes and
    // brace, so a later member is taken in. The tag is still found, because its key is searched
    // for in the whole text.
    EXPECT_EQ(draft->summary, R"(s", "tag": "ui)");
}

TEST(ParseDraftLenient, ANonStringTagIsUpdateAndTheRestIsRead) {
    // The number makes the strict reading fail, and the quote search finds no string for the tag
    // either. The \n and \t of the summary are then still two characters in the text, and are
    // turned into real breaks.
    EXPECT_EQ(parse_draft(R"({"tag": 5, "title": "t", "summary": "a\nb\tc"})"),
              (EntryDraft{"update", "t", "a\nb\tc"}));
}

TEST(ParseDraftLenient, CarriageReturnsAndFencesAreHandled) {
    // The raw line break in the string and the words after the brace both rule out strict JSON.
    // Carriage returns are dropped, and since " extra" comes last, the quote and brace before it
    // are not at the end and stay.
    EXPECT_EQ(
        parse_draft(
            "```json\r\n{\"tag\": \"note\", \"title\": \"t\", \"summary\": \"a\r\nb\"} extra\n```"),
        (EntryDraft{"note", "t", "a\nb\"} extra"}));
}

TEST(ParseDraftLenient, FailsWithoutTitleOrSummary) {
    // Both title and summary are required here, and a summary that is empty or blank once cleaned
    // counts as missing. The leading x keeps these replies from being read as JSON.
    EXPECT_EQ(parse_draft(R"(x {"tag": "ui", "summary": "s"})"), std::nullopt);
    EXPECT_EQ(parse_draft(R"(x {"tag": "ui", "title": "t"})"), std::nullopt);
    EXPECT_EQ(parse_draft(R"(x {"tag": "ui", "title": "t", "summary" "s"})"), std::nullopt);
    EXPECT_EQ(parse_draft(R"(x {"tag": "ui", "title": "t", "summary": ""})"), std::nullopt);
    EXPECT_EQ(parse_draft(R"(x {"tag": "ui", "title": "t", "summary": "  "}```)"), std::nullopt);
    EXPECT_EQ(parse_draft("```"), std::nullopt);
    EXPECT_EQ(parse_draft(""), std::nullopt);
    EXPECT_EQ(parse_draft("I could not tell what happened."), std::nullopt);
    // A non-string summary fails the strict reading; the lenient one takes its text.
    EXPECT_EQ(parse_draft(R"({"tag":"ui","title":"t","summary":null})"),
              (EntryDraft{"ui", "t", "null"}));
}

TEST(ParseDraftLenient, DeeplyNestedOrHugeRepliesDoNotCrash) {
    // Nesting this deep must give an ordinary nullopt and not exhaust the stack.
    EXPECT_EQ(parse_draft(std::string(100000, '[') + std::string(100000, ']')), std::nullopt);
    std::string const huge =
        R"({"tag":"note","title":"t","summary":")" + std::string(2'000'000, 's') + "\"}";
    auto const draft = parse_draft(huge);
    ASSERT_TRUE(draft);
    // The length is compared so that a silent shortening would show.
    EXPECT_EQ(draft->summary.size(), 2'000'000u);
}

// --- summarize_capture with the model server ---------------------------------------------------

class SummarizeCaptureTest : public AiTest {};

// This fixture adds no SetUp of its own, so a test that does not call configure runs without an
// endpoint.
TEST_F(SummarizeCaptureTest, NoSettingsGiveThePlainDraftWithoutAReason) {
    ai::CaptureFacts facts;
    facts.branch = "main";
    // Comparing with plain_draft called without a reason shows that a missing endpoint is not
    // reported as a failure. The facts are still written.
    EXPECT_EQ(ai::summarize_capture("fix login", std::string_view("diff"), facts, quick()),
              ai::plain_draft("fix login", facts));
    EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(SummarizeCaptureTest, ABlankEndpointCountsAsNoEndpoint) {
    configure("  \t ", "m");
    EXPECT_EQ(ai::summarize_capture("note", std::nullopt, quick()), ai::plain_draft("note", {}));
    EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(SummarizeCaptureTest, SendsTheDraftingRequestExactly) {
    configure(server.base_url(), "qwen2.5-coder");
    server.set_reply(
        FakeReply::content(R"({"tag":"bugfix","title":"Fix login","summary":"**Problem:** p"})"));
    auto const draft =
        ai::summarize_capture("fix login", std::string_view("--- a/x\n+++ b/x"), quick());
    // Without facts nothing is added, so the summary is the model's own text. The note is not
    // copied in either.
    EXPECT_EQ(draft, (EntryDraft{"bugfix", "Fix login", "**Problem:** p"}));

    auto const requests = server.requests();
    // Stops the test before requests[0] is read from an empty list.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/v1/chat/completions");
    EXPECT_EQ(requests[0].body,
              testing::expected_text_body(
                  "qwen2.5-coder", testing::kDraftingPrompt,
                  "Developer's note (a hint, not the full story): fix login\n\nDiff:\n```diff\n"
                  "--- a/x\n+++ b/x\n```",
                  true));
}

TEST_F(SummarizeCaptureTest, ABlankNoteIsSentAsNoneGivenButTitlesTheFallback) {
    // Covers two loose settings at once: an address ending in a slash and an empty model name.
    configure(server.base_url() + "/", "");
    server.set_reply(FakeReply::content("not json"));
    auto const draft = ai::summarize_capture("  ", std::nullopt, quick());
    // A blank note leaves the title empty and adds nothing to the summary, which therefore starts
    // at the reason, with no empty lines before it.
    EXPECT_EQ(draft, (EntryDraft{"update", "",
                                 std::string(kWithout) +
                                     "its reply could not be read as a draft\n\n```\nnot "
                                     "json\n```"}));
    // With no model named the server's list is asked first (this fake lists none), so the
    // drafting request is the last one.
    EXPECT_EQ(server.requests().back().body,
              testing::expected_text_body(
                  "", testing::kDraftingPrompt,
                  "Developer's note (a hint, not the full story): (none given)\n\n" +
                      std::string(kNoDiff),
                  true));
}

TEST_F(SummarizeCaptureTest, AFailedCallGivesThePlainDraftWithTheReason) {
    configure(server.base_url(), "m");
    ai::CaptureFacts facts;
    facts.commit = "abc1234";
    // 22 * 5 = 110 characters, long enough for the title to be cut, and ending in a blank.
    std::string const long_note = repeat("a long commit subject ", 5);
    server.set_reply(FakeReply::raw(503, "busy"));
    // The reason is made from the status and its standard phrase; the reply's body "busy" does not
    // appear in it.
    EXPECT_EQ(
        ai::summarize_capture(long_note, std::nullopt, facts, quick()),
        ai::plain_draft(long_note, facts, "local model server returned 503 Service Unavailable"));
    auto const draft = ai::summarize_capture(long_note, std::nullopt, facts, quick());
    // The plain draft trims the note, so the search leaves out its final blank. Finding the rest
    // in one piece shows that the summary is not cut like the title.
    EXPECT_NE(draft.summary.find(std::string(long_note.substr(0, long_note.size() - 1))),
              std::string::npos);
    EXPECT_EQ(draft.summary.find("(mock)"), std::string::npos);

    // A good status is not enough: an empty list of choices has its own reason, and null content
    // below gives a decoding error naming the exact member.
    server.set_reply(FakeReply::raw(200, R"({"choices":[]})"));
    EXPECT_EQ(ai::summarize_capture("note", std::nullopt, quick()).summary,
              "note\n\n" + std::string(kWithout) + "local model server returned no choices");

    server.set_reply(FakeReply::raw(200, R"({"choices":[{"message":{"content":null}}]})"));
    EXPECT_EQ(ai::summarize_capture("note", std::nullopt, quick()).summary,
              "note\n\n" + std::string(kWithout) +
                  "error decoding response body: invalid type at "
                  "`choices[0].message.content`: null, expected a string");
}

TEST_F(SummarizeCaptureTest, AModelDraftCarriesTheFactsUnderItsSummary) {
    configure(server.base_url(), "m");
    server.set_reply(FakeReply::content(R"({"tag":"bugfix","title":"t","summary":"s"})"));
    ai::CaptureFacts facts;
    facts.commit = "abc1234";
    // The facts follow the model's summary after an empty line, in the same rendering that the
    // plain draft uses. The call below, without facts, adds neither.
    EXPECT_EQ(ai::summarize_capture("note", std::nullopt, facts, quick()),
              (EntryDraft{"bugfix", "t", "s\n\n" + ai::render_facts(facts)}));
    EXPECT_EQ(ai::summarize_capture("note", std::nullopt, quick()),
              (EntryDraft{"bugfix", "t", "s"}));
}

TEST_F(SummarizeCaptureTest, AnUnreachableServerGivesTheErrorFallback) {
    configure("http://127.0.0.1:" + std::to_string(testing::closed_port()), "m");
    auto const draft = ai::summarize_capture("note", std::nullopt, quick());
    EXPECT_EQ(draft.tag, "update");
    EXPECT_EQ(draft.title, "note");
    // Just the start of the reason is compared, as what follows is the detail of the connection
    // error.
    EXPECT_TRUE(draft.summary.starts_with("note\n\n" + std::string(kWithout) +
                                          "could not reach local model server: "))
        << draft.summary;
}

TEST_F(SummarizeCaptureTest, AnEndpointWithoutSchemeGivesTheErrorFallback) {
    configure("127.0.0.1:" + std::to_string(server.port()), "m");
    auto const draft = ai::summarize_capture("note", std::nullopt, quick());
    EXPECT_TRUE(draft.summary.starts_with("note\n\n" + std::string(kWithout) +
                                          "could not reach local model server: "))
        << draft.summary;
    // The server does listen on that port, so a count of zero shows that the address was refused
    // before a request reached it.
    EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(SummarizeCaptureTest, ATimeOutGivesTheErrorFallback) {
    configure(server.base_url(), "m");
    FakeReply slow = FakeReply::content(R"({"tag":"ui","title":"t","summary":"s"})");
    // The reply is a valid draft, but 5 s is far beyond the 300 ms limit used below, so it must
    // not be used.
    slow.delay_before = 5s;
    server.set_reply(slow);
    auto const draft = ai::summarize_capture("note", std::nullopt, limit(300ms));
    EXPECT_TRUE(draft.summary.starts_with("note\n\n" + std::string(kWithout) +
                                          "could not reach local model server: "))
        << draft.summary;
}

TEST_F(SummarizeCaptureTest, AnUnreadableReplyKeepsTheRawReply) {
    configure(server.base_url(), "m");
    server.set_reply(FakeReply::content("```"));
    // The raw reply is itself three backticks, so the block around it uses four. With three, the
    // reply would close the block and the rest would be shown outside it.
    EXPECT_EQ(ai::summarize_capture("note", std::nullopt, quick()),
              (EntryDraft{"update", "note",
                          "note\n\n" + std::string(kWithout) +
                              "its reply could not be read as a draft\n\n````\n```\n````"}));

    server.set_reply(FakeReply::content("  I am not sure.\n"));
    // The reply is quoted untrimmed: its leading blanks stay, and its own final line feed plus the
    // one before the closing fence make the empty line.
    EXPECT_EQ(ai::summarize_capture("note", std::nullopt, quick()).summary,
              "note\n\n" + std::string(kWithout) +
                  "its reply could not be read as a draft\n\n```\n  I am not sure.\n\n```");
}

TEST_F(SummarizeCaptureTest, ALenientReplyIsRead) {
    configure(server.base_url(), "m");
    // The doubled backslash puts a backslash and an n in the reply, not a line feed. As the prose
    // in front forces the lenient reading, that reading has to turn the pair into the line break
    // expected below.
    server.set_reply(FakeReply::content(
        "Here you go:\n{\"tag\": \"decision\", \"title\": \"Use SQLite\", \"summary\": "
        "\"**Decision:** SQLite\\n**Reason:** simple\"}"));
    EXPECT_EQ(ai::summarize_capture("chose db", std::nullopt, quick()),
              (EntryDraft{"decision", "Use SQLite", "**Decision:** SQLite\n**Reason:** simple"}));
}

TEST_F(SummarizeCaptureTest, TheSettingsAreReadForEveryCapture) {
    // The order matters: the first capture has no endpoint, the second has one, and nothing but
    // configure happens between them. Settings kept from the first call would make the second give
    // the plain draft.
    configure("", "m");
    EXPECT_EQ(ai::summarize_capture("n", std::nullopt, quick()), ai::plain_draft("n", {}));
    configure(server.base_url(), "m");
    server.set_reply(FakeReply::content(R"({"tag":"note","title":"t","summary":"s"})"));
    EXPECT_EQ(ai::summarize_capture("n", std::nullopt, quick()), (EntryDraft{"note", "t", "s"}));
    // One request in total for the two captures, sent by the second.
    EXPECT_EQ(server.request_count(), 1u);
}

} // namespace
} // namespace quietpad
