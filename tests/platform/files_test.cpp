#include "platform/files.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace quietpad {

namespace fs = std::filesystem;

class FilesTest : public testing::TempHome {};

// A killed writer leaves "<target>.tmp-<pid>-<random>" behind; the next writer of the folder
// removes such files once they are a day old, and nothing else.
TEST_F(FilesTest, WritersRemoveTemporaryFilesThatKilledWritersLeftADayAgo) {
    struct Case {
        const char* name;
        bool old;
        bool removed;
    };
    constexpr Case kCases[] = {
        {"config.json.tmp-4242-a1b2c3d4", true, true},
        {"entry-003-bug.md.tmp-17-zzzzzzzz", true, true},
        {"config.json.tmp-4243-a1b2c3d4", false, false}, // its writer may still run
        {"notes.tmp-4242-A1B2C3D4", true, false},        // not a name the writers make
        {"notes.tmp-x-a1b2c3d4", true, false},
        {"notes.tmp-42-a1b2c3", true, false},
        {".tmp-42-a1b2c3d4", true, false},
        {"notes.md", true, false},
    };
    using Write = std::function<void(const fs::path&)>;
    const std::pair<const char*, Write> kWriters[] = {
        {"atomic rewrite",
         [](const fs::path& p) { ASSERT_TRUE(platform::write_file_atomic(p, "new")); }},
        {"exclusive create",
         [](const fs::path& p) {
             ASSERT_TRUE(platform::create_new_file(p, "new").value_or(false));
         }},
    };
    for (auto const& [writer, write] : kWriters) {
        SCOPED_TRACE(writer);
        fs::path const folder = home() / writer;
        fs::create_directories(folder);
        for (auto const& c : kCases) {
            ASSERT_TRUE(platform::write_file(folder / c.name, "left over"));
            if (c.old)
                fs::last_write_time(folder / c.name, fs::file_time_type::clock::now() -
                                                         platform::kStaleTempAge -
                                                         std::chrono::minutes(1));
        }
        write(folder / "target.json");
        EXPECT_EQ(platform::read_file(folder / "target.json").value_or(""), "new");
        for (auto const& c : kCases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(fs::exists(folder / c.name), !c.removed);
        }
    }
}

} // namespace quietpad
