#include "platform/files.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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

// A board or a settings file is read whole in one go whatever its size; a path that holds no
// regular file reads as nothing, without waiting on a pipe that has no writer.
TEST_F(FilesTest, ReadsWholeFilesAndTellsNoRegularFileFromAnError) {
    fs::path const dir = home() / "read";
    fs::create_directories(dir / "folder");
    std::string big;
    for (int i = 0; big.size() < 100'000; ++i)
        big += "line " + std::to_string(i) + "\n";
    ASSERT_TRUE(platform::write_file(dir / "big", big));
    ASSERT_TRUE(platform::write_file(dir / "empty", ""));
    fs::create_symlink(dir / "big", dir / "link");
    fs::create_symlink(dir / "gone", dir / "dangling");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);

    struct Case {
        const char* name;
        std::optional<std::string> want;
    };
    Case const cases[] = {
        {"big", big},      {"link", big},  {"empty", ""},    {"missing", {}},
        {"big/below", {}}, {"folder", {}}, {"dangling", {}}, {"pipe", {}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const read = platform::read_regular_file(dir / c.name);
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(*read, c.want);
        if (c.want) {
            EXPECT_EQ(platform::read_file(dir / c.name).value_or("?"), *c.want);
        }
    }

    auto const missing = platform::read_file(dir / "missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "No such file or directory");
    // Files of the kernel say they are empty and are not.
    auto const status = platform::read_file("/proc/self/status");
    ASSERT_TRUE(status) << status.error();
    EXPECT_TRUE(status->starts_with("Name:")) << *status;
}

} // namespace quietpad
