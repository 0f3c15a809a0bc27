// Finding the browser extension's folder: beside an installed executable first, else the source
// tree the program was built from.
#include "commands/extension_folder.h"
#include "support/temp_home.h"

namespace quietpad {
namespace {

namespace fs = std::filesystem;

class ExtensionFolderTest : public testing::TempHome {
protected:
    fs::path prefix() const { return home() / "opt"; }
    fs::path installed() const { return prefix() / "share/quietpad/extension"; }
    fs::path source() const { return home() / "src/quietpad"; }
    // The installed place is worked out from the executable's path: opt/bin/quietpad leads to
    // opt/share/quietpad/extension. Neither the executable nor the folders need to exist for the
    // list to be made.
    std::vector<fs::path> candidates() const {
        return commands::extension_folder_candidates(prefix() / "bin/quietpad", source());
    }
    // A folder counts by its manifest.json being there; a bare "{}" is enough.
    void make_extension(const fs::path& folder) const { write(folder / "manifest.json", "{}"); }
};

TEST_F(ExtensionFolderTest, InstalledCopyComesBeforeTheSourceTree) {
    EXPECT_EQ(candidates(), (std::vector<fs::path>{installed(), source() / "extension"}));
    EXPECT_EQ(commands::first_extension_folder(candidates()), std::nullopt);

    make_extension(source() / "extension");
    EXPECT_EQ(commands::first_extension_folder(candidates()), source() / "extension");

    // The copy in the source tree is still there, so this shows the order of preference and not
    // just which folder exists.
    make_extension(installed());
    EXPECT_EQ(commands::first_extension_folder(candidates()), installed());
}

TEST_F(ExtensionFolderTest, AFolderWithoutAManifestIsNoExtension) {
    fs::create_directories(installed());
    // This manifest lies one level above the installed folder, where it must not count.
    write(installed().parent_path() / "manifest.json", "{}");
    make_extension(source() / "extension");
    EXPECT_EQ(commands::first_extension_folder(candidates()), source() / "extension");

    // A manifest that is a folder does not count either.
    fs::remove_all(source() / "extension");
    fs::create_directories(source() / "extension/manifest.json");
    EXPECT_EQ(commands::first_extension_folder(candidates()), std::nullopt);
}

TEST_F(ExtensionFolderTest, TheBuiltProgramFindsTheExtensionOfItsSourceTree) {
    // Uses the real program's location and not the folders of the fixture, so the source tree has
    // to be present for it.
    auto const folder = commands::get_extension_folder();
    ASSERT_TRUE(folder) << folder.error();
    EXPECT_TRUE(fs::path(*folder).is_absolute());
    EXPECT_TRUE(fs::is_regular_file(fs::path(*folder) / "manifest.json"));
    // A second file shows that this is the real extension and not just a folder with a manifest.
    EXPECT_TRUE(fs::is_regular_file(fs::path(*folder) / "background.js"));
}

} // namespace
} // namespace quietpad
