/*
 * Pins down what lets a browser find the host and start it: the manifest's text, the form of an
 * extension id, and the places the manifest files go. The id lookup and the path lookup run in a
 * temporary HOME and are called again after the settings file or the environment changes, so a
 * result cached from an earlier call would fail here.
 */
#include "capture/host_manifest.h"
#include "storage/config.h"
#include "support/temp_home.h"

namespace quietpad {
namespace {

using ManifestTest = testing::TempHome;

TEST(HostManifest, IsWrittenWithTheOneOriginAndTheMembersInOrder) {
    auto const manifest = capture::native_host_manifest("/opt/Quiet pad/quietpad",
                                                        "abcdefghijklmnopabcdefghijklmnop");
    // The whole text is compared, so indentation, alphabetical member order, the unescaped space
    // in the path and the slash added after the id all count.
    EXPECT_EQ(pretty_json(manifest), R"({
  "allowed_origins": [
    "chrome-extension://abcdefghijklmnopabcdefghijklmnop/"
  ],
  "description": "Quietpad native messaging host",
  "name": "com.quietpad.native",
  "path": "/opt/Quiet pad/quietpad",
  "type": "stdio"
})");
}

TEST(HostManifest, ExtensionIdsAreChromesForm) {
    EXPECT_TRUE(capture::is_extension_id(capture::kDefaultExtensionId));
    EXPECT_TRUE(capture::is_extension_id("pppppppppppppppppppppppppppppppp"));
    // An id is 32 letters from a to p. The near misses are 31 and 33 letters long, start with q or
    // a capital, or hold a star that would widen the allowed origin.
    for (std::string_view bad :
         {"", "*", "abcdefghijklmnopabcdefghijklmno", "abcdefghijklmnopabcdefghijklmnopa",
          "qbcdefghijklmnopabcdefghijklmnop", "Abcdefghijklmnopabcdefghijklmnop",
          "abcdefghijklmnop*bcdefghijklmnop"}) {
        SCOPED_TRACE(std::string(bad));
        EXPECT_FALSE(capture::is_extension_id(bad));
    }
}

TEST_F(ManifestTest, TheExtensionIdComesFromTheSettingsOrTheDefault) {
    struct Case {
        const char* config;
        std::string want; // starts with "!" for an expected error text
    };
    // A value that is not a string counts as unset and gives the default, while a string of the
    // wrong form, even an empty one, is an error.
    const Case kCases[] = {
        {"{}", std::string(capture::kDefaultExtensionId)},
        {R"({"browserExtensionId": 12})", std::string(capture::kDefaultExtensionId)},
        {R"({"browserExtensionId": "ponmlkjihgfedcbaponmlkjihgfedcba"})",
         "ponmlkjihgfedcbaponmlkjihgfedcba"},
        {R"({"browserExtensionId": "*"})", "!Invalid browser extension id: \"*\""},
        {R"({"browserExtensionId": ""})", "!Invalid browser extension id: \"\""},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.config);
        write_config_text(c.config);
        auto const id = capture::native_host_extension_id();
        if (c.want.starts_with('!')) {
            ASSERT_FALSE(id);
            EXPECT_EQ(id.error(), c.want.substr(1));
        } else {
            ASSERT_TRUE(id) << id.error();
            EXPECT_EQ(*id, c.want);
        }
    }
}

TEST_F(ManifestTest, ManifestsGoToChromesAndChromiumsFolderInTheConfigurationFolder) {
    auto const paths = capture::native_host_manifest_paths();
    ASSERT_TRUE(paths) << paths.error();
    EXPECT_EQ(*paths,
              (std::vector<std::filesystem::path>{
                  config_dir() / "google-chrome/NativeMessagingHosts/com.quietpad.native.json",
                  config_dir() / "chromium/NativeMessagingHosts/com.quietpad.native.json"}));
    // The single path is the first of the list, so Chrome must stay ahead of Chromium.
    EXPECT_EQ(capture::native_host_manifest_path(), paths->front());

    // The XDG configuration folder is followed, as the browsers do.
    auto const elsewhere = home() / "xdg";
    ::setenv("XDG_CONFIG_HOME", elsewhere.c_str(), 1);
    EXPECT_EQ(capture::native_host_manifest_path(),
              elsewhere / "google-chrome/NativeMessagingHosts/com.quietpad.native.json");
}

} // namespace
} // namespace quietpad
