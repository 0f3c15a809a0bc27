/*
 * Checks that an open folder lists its entries and then reads them by name into a buffer the
 * caller keeps. The listing runs until a null name, and the reads go through the same folder
 * object afterwards. Failures carry the system's error text.
 */
#include "platform/folder.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <set>

namespace quietpad {

namespace fs = std::filesystem;

class FolderTest : public testing::TempHome {};

TEST_F(FolderTest, ListsNamesAndReadsFilesThroughOneBuffer) {
    fs::path const dir = home() / "folder";
    std::string big(40000, 'x'); // past the first size of the buffer, so it must grow
    // A different last byte makes a lost or misplaced end visible.
    big.back() = 'y';
    write(dir / "small.md", "small text");
    write(dir / "big.md", big);
    write(dir / "empty.md", "");
    fs::create_directories(dir / "sub");

    auto folder = platform::Folder::open(dir);
    ASSERT_TRUE(folder) << folder.error();
    std::set<std::string> names;
    while (char const* name = folder->next_name())
        names.insert(name);
    // A set, because directory order is not fixed. Subfolders are listed too, while "." and ".."
    // are not.
    EXPECT_EQ(names, (std::set<std::string>{"small.md", "big.md", "empty.md", "sub"}));

    struct Case {
        const char* name;
        std::string want;  // the text read
        const char* error; // or the failure's text
    };
    const Case kCases[] = {
        {"big.md", big, nullptr},
        {"small.md", "small text", nullptr}, // after a longer file: nothing of it is left
        {"empty.md", "", nullptr},
        {"sub", "", "Is a directory"},
        {"missing.md", "", "No such file or directory"},
    };
    // Shared by all cases, so their order matters: after 40000 bytes of big.md, small.md must give
    // just its 10. Each text is compared before the next read reuses the buffer.
    std::string buffer;
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.name);
        auto text = folder->read_file_into(c.name, buffer);
        if (c.error) {
            ASSERT_FALSE(text);
            EXPECT_EQ(text.error(), c.error);
        } else {
            ASSERT_TRUE(text) << text.error();
            EXPECT_EQ(*text, c.want);
        }
    }

    auto missing = platform::Folder::open(home() / "nowhere");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "No such file or directory");
}

} // namespace quietpad
