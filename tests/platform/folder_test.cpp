#include "platform/folder.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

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

TEST_F(FolderTest, LooksUpAndOpensWhatLiesBelowIt) {
    fs::path const dir = home() / "folder";
    write(dir / "day/session/entry.md", "12345");
    auto folder = platform::Folder::open(dir);
    ASSERT_TRUE(folder) << folder.error();

    auto const day = folder->status("day");
    ASSERT_TRUE(day);
    EXPECT_TRUE(day->is_folder);
    auto const entry = folder->status("day/session/entry.md");
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->is_folder);
    EXPECT_EQ(entry->size, 5);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "day/session/entry.md").c_str(), &st), 0);
    EXPECT_EQ(entry->inode, st.st_ino);
    EXPECT_EQ(entry->modified_ns,
              std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec);
    EXPECT_EQ(entry->changed_ns,
              std::int64_t{st.st_ctim.tv_sec} * 1'000'000'000 + st.st_ctim.tv_nsec);
    EXPECT_FALSE(folder->status("day/missing"));

    auto session = folder->open_folder("day/session");
    ASSERT_TRUE(session) << session.error();
    ASSERT_STREQ(session->next_name(), "entry.md");
    EXPECT_EQ(session->next_name(), nullptr);
    EXPECT_TRUE(session->status("entry.md")); // names below the opened folder, not the first

    struct Case {
        const char* name;
        const char* error;
    };
    const Case kCases[] = {
        {"day/session/entry.md", "Not a directory"},
        {"nowhere", "No such file or directory"},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.name);
        auto opened = folder->open_folder(c.name);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error(), c.error);
    }
}

} // namespace quietpad
