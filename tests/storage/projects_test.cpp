#include "platform/paths.h"
#include "storage/config.h"
#include "storage/projects.h"
#include "storage/settings_value.h"
#include "support/temp_home.h"

#include <unistd.h>

namespace quietpad {

using ProjectsTest = testing::TempHome;

TEST(FolderName, LastComponent) {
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
        auto name = storage::folder_name(c.path);
        if (c.want == nullptr) {
            ASSERT_FALSE(name);
            EXPECT_EQ(name.error(), "Watched folder has no name");
        } else {
            ASSERT_TRUE(name) << name.error();
            EXPECT_EQ(*name, c.want);
        }
    }
    EXPECT_EQ(storage::folder_name("/x/caf\xFF").value(), "caf\xEF\xBF\xBD");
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

TEST(UniqueProjectName, SaysWhereTheFolderIsWhenItsNameIsTaken) {
    struct Case {
        const char* path;
        std::vector<std::string> taken;
        const char* want;
    };
    const Case kCases[] = {
        {"/home/me/oss/api", {}, "api"},
        {"/home/me/oss/api", {"web"}, "api"},
        {"/home/me/oss/api", {"api"}, "oss-api"},
        {"/home/me/oss/api", {"api", "oss-api"}, "me-oss-api"},
        {"/home/me/oss/api", {"api", "oss-api", "me-oss-api", "home-me-oss-api"}, "oss-api-2"},
        {"/home/me/oss/api",
         {"api", "oss-api", "me-oss-api", "home-me-oss-api", "oss-api-2"},
         "oss-api-3"},
        {"/api", {"api"}, "api-2"},           // no folder above it has a name
        {"/home/a\\b/api", {"api"}, "api-2"}, // a folder name no project name may hold
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.path);
        auto const name = storage::unique_project_name(c.path, c.taken);
        ASSERT_TRUE(name) << name.error();
        EXPECT_EQ(*name, c.want);
        EXPECT_TRUE(storage::check_project_name(*name));
    }
    EXPECT_FALSE(storage::unique_project_name("/", {}));
}

// Two watched folders of the same name are two projects; the second one's name is stored, so it
// survives a reload and the removal of the first, and a settings file without stored names reads
// as before.
TEST_F(ProjectsTest, FoldersOfTheSameNameGetStoredNamesOfTheirOwn) {
    auto const work = home() / "work" / "api", oss = home() / "oss" / "api";
    auto const web = home() / "work" / "web";
    for (auto const& dir : {work, oss, web})
        std::filesystem::create_directories(dir);

    ASSERT_TRUE(storage::save_config({work, web}));
    EXPECT_FALSE(storage::read_config().contains("projectNames")); // no clash, no change
    EXPECT_EQ(storage::Settings::read().project_name(work).value(), "api");

    ASSERT_TRUE(storage::save_config({work, web, oss}));
    EXPECT_EQ(storage::read_config()["projectNames"], (Json{{oss.string(), "oss-api"}}));
    EXPECT_EQ(storage::Settings::read().project_name(work).value(), "api");
    EXPECT_EQ(storage::Settings::read().project_name(web).value(), "web");
    EXPECT_EQ(storage::Settings::read().project_name(oss).value(), "oss-api");
    // A folder that is not watched is named after itself.
    EXPECT_EQ(storage::Settings::read().project_name(home() / "else" / "api").value(), "api");

    // The stored name stays when the first folder goes and even when the list is reordered.
    ASSERT_TRUE(storage::save_config({oss, web}));
    EXPECT_EQ(storage::Settings::read().project_name(oss).value(), "oss-api");
    ASSERT_TRUE(storage::save_config({work, oss}));
    EXPECT_EQ(storage::Settings::read().project_name(work).value(), "api");
    EXPECT_EQ(storage::Settings::read().project_name(oss).value(), "oss-api");

    // Removing the renamed folder drops its name, and the member with it.
    ASSERT_TRUE(storage::save_config({work}));
    EXPECT_FALSE(storage::read_config().contains("projectNames"));

    // A list written by hand with two folders of one name and no stored names still gives each
    // folder its own project, in list order; a stored name that is no project name is ignored.
    ASSERT_TRUE(storage::write_config(Json{{"watchedFolders", {oss.string(), work.string()}},
                                           {"projectNames", {{work.string(), "../escape"}}}}));
    EXPECT_EQ(storage::Settings::read().project_name(oss).value(), "api");
    EXPECT_EQ(storage::Settings::read().project_name(work).value(), "work-api");
}

TEST_F(ProjectsTest, FolderForCwdPrefersTheFolderHoldingIt) {
    EXPECT_EQ(storage::Settings::read().folder_for_cwd(), std::nullopt);
    auto const a = home() / "a", b = home() / "b", inside = home() / "b" / "src" / "deep";
    auto const outside = home() / "elsewhere";
    for (auto const& dir : {a, b, inside, outside})
        std::filesystem::create_directories(dir);
    ASSERT_TRUE(storage::save_config({a, b}));

    auto const saved = std::filesystem::current_path();
    std::filesystem::current_path(inside);
    EXPECT_EQ(storage::Settings::read().folder_for_cwd(), b);
    std::filesystem::current_path(outside);
    EXPECT_EQ(storage::Settings::read().folder_for_cwd(), a);
    std::filesystem::current_path(saved);
}

} // namespace quietpad
