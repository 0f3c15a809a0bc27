/*
 * Checks how the home, config and desktop folders follow from environment variables and the
 * user-dirs.dirs file, how one path is found to lie within another, and that the executable's path
 * is absolute. The folder tests change variables of the whole process and compare with the
 * fixture's own folders.
 */
#include "platform/paths.h"
#include "support/temp_home.h"

#include <cstdlib>

namespace quietpad {

using PathsTest = testing::TempHome;

TEST_F(PathsTest, EnvironmentRedirectsEveryFolder) {
    EXPECT_EQ(platform::home_dir(), home());
    EXPECT_EQ(platform::config_dir(), config_dir());
    EXPECT_EQ(platform::desktop_dir(), desktop());

    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(platform::config_dir(), home() / ".config");
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    // A relative value counts as unset, so the default below home applies again.
    EXPECT_EQ(platform::config_dir(), home() / ".config");
}

TEST_F(PathsTest, DesktopFromUserDirsFile) {
    ::unsetenv("XDG_DESKTOP_DIR");
    struct Case {
        const char* file;
        std::string want;
    };
    // No entry or an unquoted value falls back to Desktop below home. For "$HOME//etc", joining
    // "/etc" as a path would drop home altogether.
    const Case kCases[] = {
        {"", (home() / "Desktop").string()},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", (home() / "Schreibtisch").string()},
        {"XDG_DOWNLOAD_DIR=\"$HOME/dl\"\nXDG_DESKTOP_DIR=\"/srv/desk\"\n", "/srv/desk"},
        {"XDG_DESKTOP_DIR=\"$HOME\"\n", home().string()},
        // A doubled slash after $HOME stays below home.
        {"XDG_DESKTOP_DIR=\"$HOME//etc\"\n", home().string() + "//etc"},
        {"XDG_DESKTOP_DIR=unquoted\n", (home() / "Desktop").string()},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.file);
        // The file is replaced within one process, so a desktop folder remembered from an earlier
        // case would fail.
        write(config_dir() / "user-dirs.dirs", c.file);
        EXPECT_EQ(platform::desktop_dir(), std::filesystem::path(c.want));
    }
}

TEST_F(PathsTest, WithinComparesWholeComponents) {
    using std::filesystem::path;
    EXPECT_TRUE(platform::is_within(path("/a/b"), path("/a/b")));
    EXPECT_TRUE(platform::is_within(path("/a/b/c"), path("/a/b")));
    // The trailing slash adds an empty last component, which must not count.
    EXPECT_TRUE(platform::is_within(path("/a/b/c"), path("/a/b/")));
    // A plain text prefix test would wrongly accept this one.
    EXPECT_FALSE(platform::is_within(path("/a/bc"), path("/a/b")));
    EXPECT_FALSE(platform::is_within(path("/a"), path("/a/b")));
}

TEST(Paths, ExecutablePathIsAbsolute) {
    auto exe = platform::executable_path();
    ASSERT_TRUE(exe) << exe.error();
    EXPECT_TRUE(exe->is_absolute());
}

} // namespace quietpad
