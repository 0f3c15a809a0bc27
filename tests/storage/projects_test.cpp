#include "platform/paths.h"
#include "storage/config.h"
#include "storage/projects.h"
#include "support/temp_home.h"

#include <unistd.h>

namespace quietpad {

using ProjectsTest = testing::TempHome;

TEST(ProjectName, LastComponent) {
    struct Case {
        const char* path;
        const char* want; // nullptr: no name
    };
    const Case kCases[] = {
        {"/home/me/api", "api"}, {"/home/me/api/", "api"}, {"relative/web", "web"},
        {"/", nullptr},          {"/home/..", nullptr},    {"", nullptr},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.path);
        auto name = storage::project_name(c.path);
        if (c.want == nullptr) {
            ASSERT_FALSE(name);
            EXPECT_EQ(name.error(), "Watched folder has no name");
        } else {
            ASSERT_TRUE(name) << name.error();
            EXPECT_EQ(*name, c.want);
        }
    }
    EXPECT_EQ(storage::project_name("/x/caf\xFF").value(), "caf\xEF\xBF\xBD");
}

TEST(ProjectName, OnlyPlainComponentsReachTheStore) {
    for (std::string const& bad :
         std::vector<std::string>{"", ".", "..", "a/b", "../x", "a\\b", std::string("a\0b", 3)}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(storage::check_project_name(bad));
    }
    for (std::string const good : {"api", "my project", ".hidden", "...", "caf\xC3\xA9"}) {
        SCOPED_TRACE(good);
        EXPECT_TRUE(storage::check_project_name(good));
    }
}

TEST_F(ProjectsTest, LoadKeepsExistingFoldersInOrderAndReadsTheOlderForm) {
    auto const a = home() / "a", b = home() / "b";
    std::filesystem::create_directories(a);
    std::filesystem::create_directories(b);
    Json config = {{"watchedFolders", {b.string(), 7, (home() / "gone").string(), a.string()}}};
    ASSERT_TRUE(storage::write_config(config));
    EXPECT_EQ(storage::load_watched_folders(), (std::vector<std::filesystem::path>{b, a}));

    ASSERT_TRUE(storage::write_config(
        Json{{"watchedFolders", Json::array()}, {"watchedFolder", a.string()}}));
    EXPECT_EQ(storage::load_watched_folders(), (std::vector<std::filesystem::path>{a}));

    ASSERT_TRUE(storage::save_config({b}));
    auto const saved = storage::read_config();
    EXPECT_FALSE(saved.contains("watchedFolder"));
    EXPECT_EQ(saved["watchedFolders"], Json::array({b.string()}));
}

TEST_F(ProjectsTest, FolderForCwdPrefersTheFolderHoldingIt) {
    EXPECT_EQ(storage::folder_for_cwd(), std::nullopt);
    auto const a = home() / "a", b = home() / "b", inside = home() / "b" / "src" / "deep";
    auto const outside = home() / "elsewhere";
    for (auto const& dir : {a, b, inside, outside})
        std::filesystem::create_directories(dir);
    ASSERT_TRUE(storage::save_config({a, b}));

    auto const saved = std::filesystem::current_path();
    std::filesystem::current_path(inside);
    EXPECT_EQ(storage::folder_for_cwd(), b);
    std::filesystem::current_path(outside);
    EXPECT_EQ(storage::folder_for_cwd(), a);
    std::filesystem::current_path(saved);
}

} // namespace quietpad
