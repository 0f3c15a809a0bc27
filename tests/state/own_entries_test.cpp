// OwnEntries, the registry of the entry files this process writes itself: what a claim answers
// and when a write of this process counts as under way.
#include "state/own_entries.h"

#include <future>
#include <gtest/gtest.h>

namespace quietpad {
namespace {

using namespace std::chrono_literals;

// Long enough that a claim which really waits out its patience hangs the test instead of
// passing by luck; every claim below that waits is released by the write ending.
constexpr auto kNoEnd = std::chrono::milliseconds(std::chrono::hours(1));

TEST(OwnEntries, ClaimsEachWrittenPathOnceAndNothingElse) {
    state::OwnEntries own;
    auto write = own.begin();
    EXPECT_EQ(own.writes_under_way(), 1u);
    own.finish(write, "/data/api/2025-03-04/session-01/./entry-001-note.md");
    EXPECT_EQ(own.writes_under_way(), 0u);

    EXPECT_FALSE(own.claim("/data/api/2025-03-04/session-01/entry-002-note.md", kNoEnd));
    // The same file under another spelling of its path.
    EXPECT_TRUE(own.claim("/data/api/2025-03-04/session-01/entry-001-note.md", kNoEnd));
    EXPECT_FALSE(own.claim("/data/api/2025-03-04/session-01/entry-001-note.md", kNoEnd));
}

// A write ends when it finishes with its path, and also when its handle is dropped without one
// (a write that failed), moved over or moved away: never twice, never not at all.
TEST(OwnEntries, AWriteEndsOnceHoweverItsHandleGoes) {
    state::OwnEntries own;
    {
        auto failed = own.begin();
        EXPECT_EQ(own.writes_under_way(), 1u);
    }
    EXPECT_EQ(own.writes_under_way(), 0u);

    auto first = own.begin();
    auto second = own.begin();
    EXPECT_EQ(own.writes_under_way(), 2u);
    first = std::move(second); // the first write ends, the second lives on in `first`
    EXPECT_EQ(own.writes_under_way(), 1u);
    state::OwnEntries::Write moved(std::move(first));
    EXPECT_EQ(own.writes_under_way(), 1u);
    own.finish(moved, "/data/a.md");
    own.finish(moved, "/data/b.md"); // remembers the path, ends nothing more
    EXPECT_EQ(own.writes_under_way(), 0u);
    EXPECT_TRUE(own.claim("/data/b.md", kNoEnd));
}

// A file seen appearing while a write of this process is under way is held until the write
// ends: claimed when it was that write's file, left to others when the write failed.
TEST(OwnEntries, AClaimDuringAWriteWaitsForItsEnd) {
    struct Case {
        const char* name;
        bool succeeds;
    };
    constexpr Case kCases[] = {{"finished with the path", true}, {"failed", false}};
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.name);
        state::OwnEntries own;
        auto write = own.begin();
        std::promise<void> claiming;
        auto claimed = std::async(std::launch::async, [&] {
            claiming.set_value();
            return own.claim("/data/new.md", kNoEnd);
        });
        claiming.get_future().wait();
        if (c.succeeds)
            own.finish(write, "/data/new.md");
        else
            write = state::OwnEntries::Write();
        EXPECT_EQ(claimed.get(), c.succeeds);
    }
}

} // namespace
} // namespace quietpad
