#include "storage/entry_order.h"

#include <gtest/gtest.h>

namespace quietpad::storage {

TEST(EntryOrder, EntriesByTheirNumberSessionsByTheirs) {
    struct Case {
        const char* older;
        const char* newer;
    };
    const Case kEntries[] = {
        {"entry-004-note", "entry-005-note"},
        {"entry-999-note", "entry-1000-note"},    // byte order would say otherwise
        {"entry-101-note", "entry-1000-note"},    // and here too
        {"entry-007-bugfix", "entry-007-note"},   // one number twice (a race): by bytes
        {"entry-note", "entry-001-note"},         // written by hand, without a number
        {"entry-x-note", "entry-4294967295-z"},   // the largest number
        {"entry-4294967296-z", "entry-002-note"}, // too large to be a number
    };
    for (auto const& c : kEntries) {
        SCOPED_TRACE(std::string(c.older) + " < " + c.newer);
        EXPECT_TRUE(written_before(c.older, c.newer));
        EXPECT_FALSE(written_before(c.newer, c.older));
    }
    EXPECT_FALSE(written_before("entry-003-a", "entry-003-a"));

    const Case kSessions[] = {
        {"session-01", "session-02"},
        {"session-9", "session-10"},
        {"session-extra", "session-01"},
    };
    for (auto const& c : kSessions) {
        SCOPED_TRACE(std::string(c.older) + " < " + c.newer);
        EXPECT_TRUE(opened_before(c.older, c.newer));
        EXPECT_FALSE(opened_before(c.newer, c.older));
    }
}

} // namespace quietpad::storage
