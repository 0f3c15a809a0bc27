// The words that decide which detectors a text is searched with: found in any case, at the very
// start and end of the text, one byte long or longer, and rows naming none always tried.
#include "redact/keywords.h"

#include <gtest/gtest.h>

namespace quietpad::redact {
namespace {

TEST(KeywordIndexTest, RowsAreTriedWhereOneOfTheirWordsStands) {
    std::string_view const rows[] = {"ghp_|github_pat_", "",    "?|&",
                                     "private key",      "sk-", "sk-ant-"};
    KeywordIndex const index(rows);
    struct Case {
        const char* text;
        std::vector<bool> tried;
    };
    const Case kCases[] = {
        {"", {false, true, false, false, false, false}},
        {"ghp_", {true, true, false, false, false, false}},
        {"token GITHUB_PAT_11AB", {true, true, false, false, false, false}},
        {"-----BEGIN RSA PRIVATE KEY-----", {false, true, false, true, false, false}},
        {"a private  key", {false, true, false, false, false, false}},
        {"-----BEGIN PRIVATE KEY-----", {false, true, false, true, false, false}},
        {"GET /x?a=1", {false, true, true, false, false, false}},
        {"a&b", {false, true, true, false, false, false}},
        {"SK-ANT-api03", {false, true, false, false, true, true}},
        {"ask-", {false, true, false, false, true, false}},
        {"gh", {false, true, false, false, false, false}},
        {"github_pa", {false, true, false, false, false, false}},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(index.rows_to_try(c.text), c.tried);
    }
}

TEST(KeywordIndexTest, BytesOutsideAsciiAreNoWordsCase) {
    std::string_view const rows[] = {"\xc3\xa9t\xc3\xa9", "aiza"};
    KeywordIndex const index(rows);
    EXPECT_EQ(index.rows_to_try("\xc3\xa9t\xc3\xa9 AIZA"), (std::vector<bool>{true, true}));
    EXPECT_EQ(index.rows_to_try("\xc3\x89T\xc3\x89"), (std::vector<bool>{false, false}));
}

} // namespace
} // namespace quietpad::redact
