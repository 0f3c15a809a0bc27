// The page offers the entry tags from its own list (ui/src/components/tags.ts): it must be the
// core's, in the same order, or an entry edited in the window could take a tag the core reads as
// unknown.
#include "storage/entry_tags.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace quietpad::storage {
namespace {

// The quoted words between "kTags = [" and the "]" that closes the list.
std::vector<std::string> page_tags(const std::string& source) {
    auto const start = source.find("kTags = [");
    if (start == std::string::npos)
        return {};
    auto const end = source.find(']', start);
    auto const list = source.substr(start, end - start);
    std::vector<std::string> out;
    std::regex const quoted("\"([^\"]*)\"");
    for (std::sregex_iterator it(list.begin(), list.end(), quoted), last; it != last; ++it)
        out.push_back((*it)[1].str());
    return out;
}

TEST(EntryTags, ThePageOffersTheCoresTagsInTheirOrder) {
    std::ifstream file(QTPD_PAGE_TAGS);
    ASSERT_TRUE(file) << QTPD_PAGE_TAGS;
    std::stringstream text;
    text << file.rdbuf();
    std::vector<std::string> const core(kEntryTags.begin(), kEntryTags.end());
    EXPECT_EQ(page_tags(text.str()), core);
}

TEST(EntryTags, OnlyTheTagsThemselvesInTheirCase) {
    for (auto const tag : kEntryTags)
        EXPECT_TRUE(is_entry_tag(tag)) << tag;
    for (auto const other : {"", "Bugfix", "bugfix ", "fix", "deleted"})
        EXPECT_FALSE(is_entry_tag(other)) << other;
}

} // namespace
} // namespace quietpad::storage
