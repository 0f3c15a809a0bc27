/*
 * Installs and removes the native messaging manifests of the browsers inside a temporary home,
 * then checks the files on disk and the status reported to the page. Install writes one manifest
 * for each of two browser folders, and the installed check holds just when both are regular files
 * in place. The status combines those manifests with the time of the host's last message and with
 * signs of which browsers are present. Tests prepare state through files, the config text or a
 * recorded time, so no browser is needed.
 */
#include "capture/extension_status.h"
#include "capture/host_manifest.h"
#include "commands/host_commands.h"
#include "platform/paths.h"
#include "support/temp_home.h"

#include <nlohmann/json.hpp>

namespace quietpad {
namespace {

namespace fs = std::filesystem;

class HostCommandsTest : public testing::TempHome {
protected:
    // Both browsers use the same manifest name under their own folder of the config directory; the
    // name must match the "name" field inside the file.
    fs::path chrome() const {
        return config_dir() / "google-chrome/NativeMessagingHosts/com.quietpad.native.json";
    }
    fs::path chromium() const {
        return config_dir() / "chromium/NativeMessagingHosts/com.quietpad.native.json";
    }
    // Folders and leftover temporary files count too, so a result of 1 means nothing lies beside
    // the manifest. The iterator throws if the folder does not exist, so call this after an
    // install.
    static std::size_t files_in(const fs::path& folder) {
        std::size_t count = 0;
        for ([[maybe_unused]] auto const& item : fs::directory_iterator(folder))
            ++count;
        return count;
    }
};

TEST_F(HostCommandsTest, InstallUninstallRoundTrip) {
    EXPECT_FALSE(capture::is_native_host_installed());
    ASSERT_TRUE(capture::uninstall_native_host()); // nothing there is fine

    ASSERT_TRUE(capture::install_native_host());
    ASSERT_TRUE(capture::install_native_host()); // replaces, leaves one manifest
    EXPECT_TRUE(capture::is_native_host_installed());
    auto const executable = platform::executable_path().value();
    for (auto const& path : {chrome(), chromium()}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(files_in(path.parent_path()), 1u);
        auto const manifest = nlohmann::json::parse(read(path));
        // The manifest has to name the program by absolute path, because the browser starts it
        // from there without a search path.
        EXPECT_EQ(manifest["path"], executable.string());
        EXPECT_TRUE(fs::path(manifest["path"].get<std::string>()).is_absolute());
        // An origin is matched as a whole, scheme and closing slash included, so both are part of
        // the expected text.
        EXPECT_EQ(manifest["allowed_origins"],
                  nlohmann::json::array(
                      {"chrome-extension://" + std::string(capture::kDefaultExtensionId) + "/"}));
        EXPECT_EQ(manifest["name"], "com.quietpad.native");
        EXPECT_EQ(manifest["type"], "stdio");
    }

    ASSERT_TRUE(capture::uninstall_native_host());
    EXPECT_FALSE(capture::is_native_host_installed());
    EXPECT_FALSE(fs::exists(chrome()));
    EXPECT_FALSE(fs::exists(chromium()));
    ASSERT_TRUE(capture::uninstall_native_host());
}

TEST_F(HostCommandsTest, InstalledOnlyWhenEveryBrowserHasItsManifest) {
    ASSERT_TRUE(capture::install_native_host());
    // One missing manifest is enough to count as not installed, and a new install fills the gap
    // without needing an uninstall first.
    fs::remove(chromium());
    EXPECT_FALSE(capture::is_native_host_installed());
    ASSERT_TRUE(capture::install_native_host());
    EXPECT_TRUE(capture::is_native_host_installed());

    // A folder in a manifest's place is not a manifest: not installed, and left alone.
    fs::remove(chrome());
    fs::create_directories(chrome());
    EXPECT_FALSE(capture::is_native_host_installed());
    // The folder in the first place does not stop the work: the call succeeds, leaves that folder
    // alone and still removes the second browser's manifest.
    ASSERT_TRUE(capture::uninstall_native_host());
    EXPECT_TRUE(fs::is_directory(chrome()));
    EXPECT_FALSE(fs::exists(chromium()));
}

TEST_F(HostCommandsTest, InstallFailuresWriteNoManifestWithABadId) {
    // The id from the config takes the place of the default one. It is checked before the first
    // write, so neither browser is left with a manifest.
    write_config_text(R"({"browserExtensionId": "*"})");
    auto const result = capture::install_native_host();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Invalid browser extension id: \"*\"");
    EXPECT_FALSE(fs::exists(chrome()));
    EXPECT_FALSE(fs::exists(chromium()));
}

TEST_F(HostCommandsTest, InstallReportsAFolderThatCannotBeCreated) {
    // A regular file in the path makes creating the folders fail whatever rights the test runs
    // with, which a read-only folder would not do for root.
    write(config_dir() / "google-chrome", "a file where the folder belongs");
    auto const result = capture::install_native_host();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), std::make_error_code(std::errc::not_a_directory).message());
    EXPECT_FALSE(capture::is_native_host_installed());
}

TEST_F(HostCommandsTest, ExtensionStatusFollowsTheHostsLastMessage) {
    auto connection = [] { return commands::get_extension_status().value()["connection"]; };
    EXPECT_EQ(connection(), "disconnected");
    auto const now = std::chrono::system_clock::now();
    ASSERT_TRUE(capture::record_extension_message(now));
    EXPECT_EQ(connection(), "connected");
    // The later call replaces the stored time even though its own is older; if the newest time
    // were kept, the state would stay "connected".
    ASSERT_TRUE(capture::record_extension_message(now - std::chrono::hours(1)));
    EXPECT_EQ(connection(), "disconnected");
}

TEST_F(HostCommandsTest, ExtensionStatusListsEveryBrowserWithItsHost) {
    // This file is what makes Firefox count as found. Chrome and Chromium stay "absent" although
    // the install has just created folders for them, so those folders are not taken as a sign of
    // the browser.
    write(home() / ".mozilla/firefox/profiles.ini", "x");
    ASSERT_TRUE(capture::install_native_host());
    auto const status = commands::get_extension_status().value();
    std::vector<std::string> listed;
    for (auto const& browser : status["browsers"])
        listed.push_back(browser["id"].get<std::string>() + " " +
                         (browser["found"].get<bool>() ? "found " : "absent ") +
                         browser["host"].get<std::string>());
    EXPECT_EQ(listed, (std::vector<std::string>{"firefox found user", "chrome absent user",
                                                "chromium absent user", "brave absent none",
                                                "edge absent none", "vivaldi absent none"}));
    // Firefox is listed first, hence index 0. Its manifest lies under .mozilla in the home and not
    // in the config directory.
    EXPECT_EQ(status["browsers"][0]["manifest"],
              (home() / ".mozilla/native-messaging-hosts/com.quietpad.native.json").string());
    EXPECT_EQ(status["browsers"][0]["form"], "firefox");
}

} // namespace
} // namespace quietpad
