#include "watcher/watch_table.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace quietpad {

using std::filesystem::path;

TEST(WatchTable, SubtreeTakesWholeComponentsOnly) {
    watcher::WatchTable table;
    table.insert(1, "/r");
    table.insert(2, "/r/a");
    table.insert(3, "/r/a/b");
    table.insert(4, "/r/a/b/c");
    table.insert(5, "/r/a!"); // sorts between "/r/a" and "/r/a/b" as text
    table.insert(6, "/r/ab");
    table.insert(7, "/r/a-b/c");

    auto removed = table.erase_subtree("/r/a");
    std::ranges::sort(removed);
    EXPECT_EQ(removed, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(table.size(), 4u);
    for (int kept : {1, 5, 6, 7})
        EXPECT_NE(table.folder_of(kept), nullptr) << kept;
    EXPECT_EQ(table.folder_of(3), nullptr);
    EXPECT_FALSE(table.wd_of("/r/a/b"));
}

TEST(WatchTable, MovedDescriptorAndReusedPath) {
    watcher::WatchTable table;
    table.insert(1, "/r/old");
    // The same folder seen again under a new name keeps one entry.
    table.insert(1, "/r/new");
    EXPECT_EQ(table.size(), 1u);
    EXPECT_FALSE(table.wd_of("/r/old"));
    EXPECT_EQ(table.wd_of("/r/new"), 1);

    // A new folder of the same name before the old one's watch is dropped: the path belongs to
    // the newer descriptor, and dropping the old one leaves it so.
    table.insert(2, "/r/new");
    table.erase(1);
    EXPECT_EQ(table.wd_of("/r/new"), 2);
    ASSERT_NE(table.folder_of(2), nullptr);
    EXPECT_EQ(*table.folder_of(2), path("/r/new"));
    EXPECT_EQ(table.size(), 1u);
}

} // namespace quietpad
