/*
 * Runs http_status_text over a table of codes, expecting the number with its standard phrase where
 * one is known and the bare number otherwise.
 */
#include "ai/status_phrase.h"

#include <gtest/gtest.h>

namespace quietpad {
namespace {

TEST(HttpStatusText, GivesTheStandardReasonPhrases) {
    struct Case {
        long status;
        std::string_view want;
    };
    // 306 and 418 lie inside the range yet have no phrase, so being between 100 and 511 is not
    // enough.
    constexpr Case kCases[] = {
        {503, "503 Service Unavailable"},
        {502, "502 Bad Gateway"},
        {401, "401 Unauthorized"},
        {413, "413 Content Too Large"},
        {422, "422 Unprocessable Content"},
        {200, "200 OK"},
        // The first and last of the table, and numbers between and around them.
        {100, "100 Continue"},
        {511, "511 Network Authentication Required"},
        {299, "299"},
        {306, "306"},
        {418, "418"},
        {99, "99"},
        {512, "512"},
        {0, "0"},
        {-1, "-1"},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(ai::http_status_text(c.status), c.want);
    }
}

} // namespace
} // namespace quietpad
