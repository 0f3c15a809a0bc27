/*
 * Checks how the data root is chosen on first use and how project folders move to it. Without a
 * stored dataRoot, data_root creates the default folder, stores its path and brings over project
 * folders from the app data folder; afterwards the stored path decides. relocate_project_dirs
 * makes such a move between two given roots.
 */
#include "storage/config.h"
#include "storage/data_root.h"
#include "support/temp_home.h"

namespace quietpad {

using DataRootTest = testing::TempHome;

TEST_F(DataRootTest, FirstUseCreatesDefaultAndStoresOnlyThat) {
    auto root = storage::data_root();
    ASSERT_TRUE(root) << root.error();
    EXPECT_EQ(*root, default_root());
    EXPECT_TRUE(std::filesystem::is_directory(*root));
    EXPECT_EQ(storage::read_config(), (Json{{"dataRoot", default_root().string()}}));

    // Later calls take the stored path as it stands, even when it has gone.
    std::filesystem::remove_all(*root);
    EXPECT_EQ(storage::data_root().value(), default_root());
    EXPECT_FALSE(std::filesystem::exists(default_root()));
}

TEST_F(DataRootTest, FirstUseMovesProjectFoldersOutOfAppData) {
    write(app_data() / "api" / "2026-01-02" / "session-01" / "entry-001-note.md", "x");
    // A config file alone does not end first use: dataRoot is not in it, so the move still
    // happens.
    write_config_text(R"({"keep": 1})");
    ASSERT_TRUE(storage::data_root());
    EXPECT_TRUE(std::filesystem::exists(default_root() / "api" / "2026-01-02" / "session-01"));
    EXPECT_FALSE(std::filesystem::exists(app_data() / "api"));
    // config.json lies beside "api" but is a file, so it stays where the settings are read from.
    EXPECT_TRUE(std::filesystem::exists(app_data() / "config.json"));
    EXPECT_EQ(storage::read_config()["keep"], 1);
}

TEST_F(DataRootTest, RelocateSkipsFilesAndTakenNames) {
    auto const old_root = home() / "old", new_root = home() / "new";
    write(old_root / "alpha" / "a.md", "a");
    write(old_root / "beta" / "b.md", "old beta");
    write(old_root / "loose.txt", "file");
    // "beta" is now in both roots, so the old folder stays where it is and both texts survive.
    write(new_root / "beta" / "b.md", "new beta");

    ASSERT_TRUE(storage::relocate_project_dirs(old_root, new_root));
    EXPECT_EQ(read(new_root / "alpha" / "a.md"), "a");
    EXPECT_EQ(read(new_root / "beta" / "b.md"), "new beta");
    EXPECT_EQ(read(old_root / "beta" / "b.md"), "old beta");
    EXPECT_TRUE(std::filesystem::exists(old_root / "loose.txt"));
    EXPECT_FALSE(std::filesystem::exists(new_root / "loose.txt"));

    // Nothing to do for a missing old root or the same folder twice.
    EXPECT_TRUE(storage::relocate_project_dirs(home() / "missing", new_root));
    EXPECT_TRUE(storage::relocate_project_dirs(new_root, new_root));
    EXPECT_TRUE(std::filesystem::exists(new_root / "alpha"));
}

} // namespace quietpad
