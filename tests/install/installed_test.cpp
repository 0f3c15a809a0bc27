// The program as `cmake --install` lays it out, checked and run from the scratch prefix that the
// install.prefix test fills: every file in place with Debian's permissions, the tool modes
// working, the window module and the browser extension found from the installed executable, and
// the browsers' system-wide host manifests where each browser reads them.
#include "capture/host_manifest.h"
#include "commands/extension_folder.h"
#include "support/process.h"
#include "support/temp_home.h"

#include <array>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace quietpad {
namespace {

namespace fs = std::filesystem;
using testing::ProcessOptions;
using testing::ProcessResult;

const fs::path kRoot = QTPD_INSTALL_ROOT;
const fs::path kPrefix = QTPD_INSTALL_PREFIX;
const fs::path kLibDir = QTPD_INSTALL_LIBDIR;
const fs::path kSourceDir = QTPD_SOURCE_DIR;
constexpr bool kDesktop = QTPD_DESKTOP;
constexpr std::array kIconSizes = {16, 22, 24, 32, 48, 64, 128, 256, 512};

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path png_icon(int size) {
    auto const folder = std::to_string(size) + "x" + std::to_string(size);
    return "share/icons/hicolor/" + folder + "/apps/com.quietpad.Quietpad.png";
}

/// The regular files under `root`, relative to it.
std::set<fs::path> files_under(const fs::path& root) {
    std::set<fs::path> out;
    for (auto const& item : fs::recursive_directory_iterator(root))
        if (item.is_regular_file())
            out.insert(fs::relative(item.path(), root));
    return out;
}

TEST(InstalledFiles, EveryFileIsInPlaceWithDebiansPermissions) {
    struct Case {
        fs::path path;
        fs::perms mode;
    };
    constexpr auto kData = fs::perms(0644);
    std::vector<Case> cases = {
        {"bin/quietpad", fs::perms(0755)},
        {"share/man/man1/quietpad.1.gz", kData},
        {"share/doc/quietpad/copyright", kData},
        {"share/doc/quietpad/changelog.gz", kData},
        {"share/quietpad/extension/manifest.json", kData},
        {"share/quietpad/quietpad.xpi", kData},
    };
    if (kDesktop) {
        cases.push_back({kLibDir / "quietpad/quietpad-shell.so", kData});
        cases.push_back({"share/applications/com.quietpad.Quietpad.desktop", kData});
        cases.push_back({"share/metainfo/com.quietpad.Quietpad.metainfo.xml", kData});
        cases.push_back({"share/icons/hicolor/scalable/apps/com.quietpad.Quietpad.svg", kData});
        for (int size : kIconSizes)
            cases.push_back({png_icon(size), kData});
    }
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path);
        auto const status = fs::status(kPrefix / c.path);
        ASSERT_TRUE(fs::is_regular_file(status));
        EXPECT_EQ(status.permissions() & fs::perms::mask, c.mode);
    }
    // Nothing private lands beside the executable.
    EXPECT_EQ(files_under(kPrefix / "bin"), std::set<fs::path>{"quietpad"});
}

TEST(InstalledFiles, TheCopyrightFileCarriesTheLicense) {
    auto const copyright = read_file(kPrefix / "share/doc/quietpad/copyright");
    ASSERT_TRUE(copyright.starts_with(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    EXPECT_NE(copyright.find("Copyright: 2026 The Quietpad developers\nLicense: Expat\n"),
              std::string::npos);
    // Every line of the license's text, indented as the format wants.
    std::ifstream license(kSourceDir / "LICENSE");
    std::string line;
    bool in_text = false;
    while (std::getline(license, line)) {
        in_text = in_text || line.starts_with("Permission is hereby granted");
        if (!in_text)
            continue;
        SCOPED_TRACE(line);
        EXPECT_NE(copyright.find("\n " + (line.empty() ? std::string(".") : line) + "\n"),
                  std::string::npos);
    }
    EXPECT_TRUE(in_text);
}

TEST(InstalledFiles, IconsAreRenderedAtTheSizeOfTheirFolder) {
    if (!kDesktop)
        GTEST_SKIP() << "built without the desktop window";
    for (int size : kIconSizes) {
        SCOPED_TRACE(size);
        auto const png = read_file(kPrefix / png_icon(size));
        // The PNG signature, then the IHDR chunk: width and height as big-endian 32-bit numbers.
        ASSERT_GE(png.size(), 24u);
        ASSERT_EQ(png.substr(1, 3), "PNG");
        auto number = [&](std::size_t at) {
            std::uint32_t out = 0;
            for (std::size_t i = at; i < at + 4; ++i)
                out = out << 8 | static_cast<unsigned char>(png[i]);
            return out;
        };
        EXPECT_EQ(number(16), static_cast<std::uint32_t>(size));
        EXPECT_EQ(number(20), static_cast<std::uint32_t>(size));
    }
}

TEST(InstalledFiles, TheLauncherNamesTheInstalledProgramAndIcon) {
    if (!kDesktop)
        GTEST_SKIP() << "built without the desktop window";
    auto const desktop = read_file(kPrefix / "share/applications/com.quietpad.Quietpad.desktop");
    // Launchers are started through PATH, so the installed name is all it takes.
    EXPECT_NE(desktop.find("\nExec=quietpad\n"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("\nIcon=com.quietpad.Quietpad\n"), std::string::npos) << desktop;
    auto const metainfo = read_file(kPrefix / "share/metainfo/com.quietpad.Quietpad.metainfo.xml");
    EXPECT_NE(metainfo.find("<id>com.quietpad.Quietpad</id>"), std::string::npos);
    EXPECT_NE(
        metainfo.find("<launchable type=\"desktop-id\">com.quietpad.Quietpad.desktop</launchable>"),
        std::string::npos);
    EXPECT_NE(metainfo.find("<binary>quietpad</binary>"), std::string::npos);
}

TEST(InstalledFiles, TheExtensionHoldsWhatTheBrowserLoadsAndNothingElse) {
    auto expected = files_under(kSourceDir / "extension");
    // Only Node's test runner reads it.
    expected.erase("package.json");
    EXPECT_EQ(files_under(kPrefix / "share/quietpad/extension"), expected);
}

// The Firefox add-on is the folder zipped: the same files, manifest.json at its top.
TEST(InstalledFiles, TheFirefoxPackageHoldsTheExtensionFolder) {
    auto const listed =
        testing::run_process({"python3", "-c",
                              "import sys, zipfile\n"
                              "for name in zipfile.ZipFile(sys.argv[1]).namelist():\n"
                              "    print(name)\n",
                              (kPrefix / "share/quietpad/quietpad.xpi").string()});
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    std::set<fs::path> names;
    std::istringstream lines(listed.out);
    for (std::string name; std::getline(lines, name);)
        if (!name.ends_with('/'))
            names.insert(name);
    EXPECT_EQ(names, files_under(kPrefix / "share/quietpad/extension"));
}

// Debian's browsers (Firefox ESR, Chromium) read their system-wide manifests, each in its own
// form, naming the installed program: the same text the app writes per user (with a final line
// feed), in the folders the app looks in. Nothing goes to /etc/opt, which belongs to /opt.
TEST(InstalledFiles, EveryBrowserHasASystemHostManifest) {
    fs::path const program = "/usr/bin/quietpad";
    std::string const chrome =
        pretty_json(capture::native_host_manifest(program, capture::kDefaultExtensionId));
    std::string const firefox = pretty_json(capture::firefox_host_manifest(program));
    struct Case {
        fs::path path;
        const std::string& text;
    };
    const std::vector<Case> cases = {
        {"usr/lib/mozilla/native-messaging-hosts/com.quietpad.native.json", firefox},
        {"etc/chromium/native-messaging-hosts/com.quietpad.native.json", chrome},
    };
    std::set<fs::path> expected;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path);
        auto const status = fs::status(kRoot / c.path);
        ASSERT_TRUE(fs::is_regular_file(status));
        EXPECT_EQ(status.permissions() & fs::perms::mask, fs::perms(0644));
        EXPECT_EQ(read_file(kRoot / c.path), c.text + "\n");
        expected.insert(kRoot / c.path);
    }
    std::set<fs::path> looked_at;
    auto const browsers = capture::supported_browsers(kRoot).value();
    for (auto const& browser : browsers)
        if (browser.id == "firefox" || browser.id == "chromium")
            looked_at.insert(capture::system_manifest(browser));
    EXPECT_EQ(looked_at, expected);
    EXPECT_FALSE(fs::exists(kRoot / "etc/opt"));

    // dpkg keeps a user's changes to those in /etc: they are the package's configuration files.
    std::set<fs::path> in_etc;
    for (auto const& c : cases)
        if (c.path.begin()->string() == "etc")
            in_etc.insert("/" / c.path);
    std::set<fs::path> conffiles;
    std::istringstream listed(read_file(kSourceDir / "packaging/conffiles"));
    for (std::string line; std::getline(listed, line);)
        conffiles.insert(line);
    EXPECT_EQ(conffiles, in_etc);
}

class InstalledProgram : public testing::TempHome {
protected:
    ProcessOptions options() const {
        ProcessOptions out;
        out.env = {{"HOME", home().string()},
                   {"XDG_CONFIG_HOME", config_dir().string()},
                   {"XDG_DESKTOP_DIR", desktop().string()}};
        out.deadline = std::chrono::seconds(60);
        return out;
    }
    /// The desktop mode without a display, and with a private bus address that leads nowhere,
    /// so that it cannot reach a running instance.
    /// A display that names no server: the desktop mode gets as far as GTK, which cannot open it.
    ProcessOptions no_display() const {
        auto out = options();
        out.env["DISPLAY"] = ":9999";
        out.env["WAYLAND_DISPLAY"] = "";
        out.env["GDK_BACKEND"] = "x11";
        out.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (home() / "no-bus").string();
        return out;
    }
    static std::string exe() { return (kPrefix / "bin/quietpad").string(); }
};

TEST_F(InstalledProgram, ToolModesRun) {
    auto const added =
        testing::run_process({exe(), "--qtpd-task", "add", "demo", "Ship it"}, options());
    ASSERT_EQ(added.exit_code, 0) << added.err;
    EXPECT_NE(added.out.find("Ship it"), std::string::npos) << added.out;

    auto const listed = testing::run_process({exe(), "--qtpd-task", "list", "demo"}, options());
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    EXPECT_EQ(listed.out, read(default_root() / "demo/tasks.json") + "\n");

    auto const wrong = testing::run_process({exe(), "--qtpd-task", "frobnicate"}, options());
    EXPECT_EQ(wrong.exit_code, 1);
    EXPECT_EQ(wrong.err, "QTPD task command failed: unknown --qtpd-task subcommand: frobnicate\n");
}

// Without a display GTK gives up at its start: the module was found and loaded. A copy of the
// executable without the library folder shows the other outcome, so the first is not chance.
TEST_F(InstalledProgram, TheDesktopModeLoadsTheWindowFromThePrivateLibraryFolder) {
    if (!kDesktop)
        GTEST_SKIP() << "built without the desktop window";
    constexpr std::string_view kNotLoaded = "Quietpad: cannot load the desktop window: ";

    auto const installed = testing::run_process({exe()}, no_display());
    EXPECT_EQ(installed.exit_code, 1);
    EXPECT_NE(installed.err.find("cannot open display"), std::string::npos) << installed.err;
    EXPECT_EQ(installed.err.find(kNotLoaded), std::string::npos) << installed.err;

    auto const alone = home() / "elsewhere/bin/quietpad";
    fs::create_directories(alone.parent_path());
    fs::copy_file(exe(), alone);
    auto const stray = testing::run_process({alone.string()}, no_display());
    EXPECT_EQ(stray.exit_code, 1);
    EXPECT_TRUE(stray.err.starts_with(kNotLoaded)) << stray.err;
}

TEST(InstalledExtension, TheInstalledCopyIsFoundBeforeTheSourceTree) {
    auto const installed = kPrefix / "share/quietpad/extension";
    auto const candidates =
        commands::extension_folder_candidates(kPrefix / "bin/quietpad", kSourceDir);
    EXPECT_EQ(commands::first_extension_folder(candidates), installed);
}

} // namespace
} // namespace quietpad
