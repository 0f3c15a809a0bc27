#include "log/scan.h"
#include "log/search.h"
#include "storage/config.h"
#include "support/temp_home.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <tuple>

namespace quietpad {

namespace fs = std::filesystem;

class SearchTest : public testing::TempHome {
protected:
    /// The index's answer, checked against the plain scan's: both must give the same entries in
    /// the same order.
    static Result<std::vector<storage::SearchHit>> search(const std::string& project,
                                                          const std::string& query) {
        auto indexed = log::index_search(project, query);
        auto scanned = log::scan_search(project, query);
        auto const keys = [](const Result<std::vector<storage::SearchHit>>& hits) {
            std::vector<std::string> out;
            for (auto const& hit : hits.value_or(std::vector<storage::SearchHit>{}))
                out.push_back(hit.date + "/" + hit.session_id + "/" + hit.entry.id + "/" +
                              hit.entry.summary);
            return out;
        };
        EXPECT_TRUE(scanned) << scanned.error();
        EXPECT_EQ(keys(indexed), keys(scanned));
        return indexed;
    }
    void SetUp() override {
        TempHome::SetUp();
        root = home() / "data";
        ASSERT_TRUE(storage::write_config(Json{{"dataRoot", root.string()}}));
    }
    /// Writes an entry file as given, so that headers, line ends and bytes are under the test's
    /// control.
    void put(const std::string& project, const std::string& date, const std::string& session,
             const std::string& file, const std::string& text) const {
        write(root / project / date / session / file, text);
    }
    static std::string entry_text(const std::string& id, const std::string& tag,
                                  const std::string& title, const std::string& body) {
        return "---\nid: " + id + "\ntimestamp: 2026-01-01T10:00:00+00:00\ntag: " + tag +
               "\ntitle: " + title + "\n---\n\n" + body + "\n";
    }
    fs::path root;
};

// What an entry holds against what is asked; each case is a project of one entry.
TEST_F(SearchTest, MatchesWhatTheLowerCasedEntryHolds) {
    struct Case {
        const char* note;
        std::string file, query;
        bool hit;
    };
    auto const plain = [](const std::string& title, const std::string& body) {
        return entry_text("entry-001-note", "note", title, body);
    };
    const Case kCases[] = {
        {"Kelvin sign lowers to k", plain("Cooled to 10 \xE2\x84\xAA", "b"), "10 K", true},
        {"Kelvin sign in the body",
         plain("t", "\xE2\x84\xAA"
                    "ELVIN"),
         "kelvin", true},
        {"dotted capital I keeps its dot", plain("\xC4\xB0stanbul", "b"), "istanbul", false},
        {"dotted capital I holds an i", plain("D\xC4\xB0R", "b"), "di", true},
        {"sharp s is not ss",
         plain("Stra\xC3\x9F"
               "e",
               "b"),
         "STRASSE", false},
        {"sharp s asked for",
         plain("STRA\xC3\x9F"
               "E",
               "b"),
         "stra\xC3\x9F"
         "e",
         true},
        {"capital sharp s",
         plain("STRA\xE1\xBA\x9E"
               "E",
               "b"),
         "stra\xC3\x9F"
         "e",
         true},
        {"final sigma", plain("\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "b"),
         "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82", true},
        {"final sigma is not sigma", plain("\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "b"),
         "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x83", false},
        {"non-ASCII query",
         plain("Der \xC3\x9C"
               "berlauf",
               "b"),
         "\xC3\xBC"
         "BERLAUF",
         true},
        {"ASCII query beside other letters", plain("caf\xC3\xA9 CRASH", "b"), "crash", true},
        {"accented letters are not ASCII ones", plain("\xC3\x89T\xC3\x89", "b"), "ete", false},
        // The title comes before the tag in what is searched, though not in the file.
        {"across title and tag", entry_text("entry-001-note", "bugfix", "Fix it", "b"),
         "fix it\nbugfix", true},
        {"a rule line stays in the body",
         entry_text("entry-001-note", "note", "t", "alpha\n---\nbeta"), "ALPHA\n---\nbeta", true},
        {"so the lines around it are not joined",
         entry_text("entry-001-note", "note", "t", "alpha\n---\nbeta"), "alpha\nbeta", false},
        {"carriage returns are dropped",
         "---\r\nid: entry-001-note\r\ntag: note\r\ntitle: t\r\n---\r\n\r\none\r\ntwo\r\n",
         "one\ntwo", true},
        {"header keys are not searched", plain("t", "b"), "timestamp", false},
        {"ids are not searched", plain("t", "b"), "entry-001", false},
        {"text before the header is not searched", "preface\n" + plain("t", "b"), "preface", false},
        {"ill-formed UTF-8 is not read", plain("needle \xFF", "b"), "needle", false},
    };
    int n = 0;
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.note);
        std::string const project = "p" + std::to_string(n++);
        put(project, "2026-01-01", "session-01", "entry-001-note.md", c.file);
        auto hits = search(project, c.query);
        ASSERT_TRUE(hits) << hits.error();
        EXPECT_EQ(hits->size(), c.hit ? 1u : 0u);
    }
}

// A summary's "---" lines are part of it: they are found and come back as written.
TEST_F(SearchTest, DashLinesOfASummaryAreSearchedAndKept) {
    std::string const body = "Before\n---\nfront: matter\n---\nAfter the rule";
    put("p", "2026-01-01", "session-01", "entry-001-note.md",
        entry_text("entry-001-note", "note", "t", body));
    for (std::string const query : {"after the rule", "---\nfront"}) {
        SCOPED_TRACE(query);
        auto hits = search("p", query);
        ASSERT_TRUE(hits) << hits.error();
        ASSERT_EQ(hits->size(), 1u);
        EXPECT_EQ((*hits)[0].entry.summary, body);
    }
}

// Newest first within a day too: the last session, and in it the entry written last (by its
// number: entry-1000 after entry-999, though its id sorts before entry-101).
TEST_F(SearchTest, NewestFirstWithinADayAndASession) {
    struct File {
        const char* date;
        const char* session;
        const char* id;
    };
    const File kFiles[] = {
        {"2026-01-01", "session-01", "entry-004-note"},
        {"2026-01-01", "session-01", "entry-005-note"},
        {"2026-01-02", "session-01", "entry-100-note"},
        {"2026-01-02", "session-01", "entry-101-note"},
        {"2026-01-02", "session-01", "entry-1000-note"},
        {"2026-01-02", "session-02", "entry-001-note"},
        {"2026-01-02", "session-10", "entry-001-note"},
        {"2026-01-02", "session-9", "entry-002-note"},
    };
    for (auto const& f : kFiles)
        put("p", f.date, f.session, std::string(f.id) + ".md",
            entry_text(f.id, "note", "t", "match"));
    auto hits = search("p", "match");
    ASSERT_TRUE(hits) << hits.error();
    std::vector<std::string> got;
    for (auto const& hit : *hits)
        got.push_back(hit.date.substr(8) + " " + hit.session_id + " " + hit.entry.id);
    EXPECT_EQ(got, (std::vector<std::string>{
                       "02 session-10 entry-001-note",
                       "02 session-9 entry-002-note",
                       "02 session-02 entry-001-note",
                       "02 session-01 entry-1000-note",
                       "02 session-01 entry-101-note",
                       "02 session-01 entry-100-note",
                       "01 session-01 entry-005-note",
                       "01 session-01 entry-004-note",
                   }));
}

// Many days searched by several threads, with hits spread unevenly: the answer must be the first
// hundred of the single ordered pass (newest first: newest day, then the last session, then the
// last entry), whichever thread found them and wherever the cap falls.
TEST_F(SearchTest, OrderAndCapAreThoseOfOneOrderedPass) {
    using Key = std::tuple<std::string, std::string, std::string>; // date, session, id
    std::vector<Key> flaky, rare;
    std::mt19937 rng(7);
    for (int d = 1; d <= 28; ++d) {
        char date[16];
        std::snprintf(date, sizeof date, "2026-02-%02d", d);
        for (std::string const session : {"session-01", "session-02"}) {
            // Ids whose order differs from the order the files are written and named in.
            std::vector<int> numbers(1 + (d * 7 + session.back()) % 9);
            for (std::size_t i = 0; i < numbers.size(); ++i)
                numbers[i] = static_cast<int>(i) + 1;
            std::shuffle(numbers.begin(), numbers.end(), rng);
            for (std::size_t i = 0; i < numbers.size(); ++i) {
                char id[32];
                std::snprintf(id, sizeof id, "entry-%03d-note", numbers[i]);
                char file[32];
                std::snprintf(file, sizeof file, "entry-%03zu-x.md", 900 - i);
                bool const is_flaky = (d + numbers[i]) % 3 != 0;
                bool const is_rare = d % 9 == 4 && numbers[i] == 1;
                std::string body = is_flaky ? "The FLAKY test again" : "all good";
                if (is_rare)
                    body += "\nzebracorn";
                put("big", date, session, file, entry_text(id, "note", "t", body));
                if (is_flaky)
                    flaky.emplace_back(date, session, id);
                if (is_rare)
                    rare.emplace_back(date, session, id);
            }
        }
    }
    auto const single_pass = [](std::vector<Key> keys) {
        // Ids of three digits each: their byte order is the order they were written in.
        std::sort(keys.begin(), keys.end(), std::greater<>());
        if (keys.size() > log::kMaxSearchHits)
            keys.resize(log::kMaxSearchHits);
        return keys;
    };
    ASSERT_GT(flaky.size(), log::kMaxSearchHits + 50); // the cap falls in a middle day
    ASSERT_EQ(rare.size(), 6u);

    struct Case {
        const char* query;
        std::vector<Key> want;
    };
    const Case kCases[] = {
        {"flaky test", single_pass(flaky)},
        {"ZEBRACORN", single_pass(rare)},
        {"no such words", {}},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.query);
        auto hits = search("big", c.query);
        ASSERT_TRUE(hits) << hits.error();
        std::vector<Key> got;
        for (auto const& hit : *hits)
            got.emplace_back(hit.date, hit.session_id, hit.entry.id);
        EXPECT_EQ(got, c.want);
    }
}

} // namespace quietpad
