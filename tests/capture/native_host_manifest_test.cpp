// Host manifests: each browser's own form in its own folder, written for the browsers that have
// run (and always for Chrome and Chromium), removed again without a trace.
#include "capture/host_manifest.h"
#include "storage/config.h"
#include "support/temp_home.h"

#include <algorithm>
#include <map>

namespace quietpad {
namespace {

namespace fs = std::filesystem;
using ManifestTest = testing::TempHome;

// Checks how the per-browser host manifests are built, placed, refreshed, reported and removed, in
// a temporary HOME. The table kBrowsers holds the expectations, and the tests share it: a browser
// is made to look as if it had run by writing its first_run file, then install, refresh or
// uninstall is called and the result is read back from disk or through hosts_by_id. The order of
// the rows matters, because one test compares them by position with capture::supported_browsers
// and later ones pick rows by number: 0 is Firefox, 1 Chrome, 2 Chromium, 3 Brave, 4 Edge.
constexpr std::string_view kChromeOrigin = "chrome-extension://bbofhegacigdpmpdpplkegbicfglibph/";

/// One supported browser: a file its first run leaves (relative to HOME), where its host
/// manifest goes, and its form.
struct BrowserCase {
    // Must equal the id the capture code gives the browser: it is the key into hosts_by_id and
    // kSystem, where at() throws for an id that is missing.
    std::string id;
    fs::path first_run; ///< a file in the browser's profile folder
    fs::path manifest;  ///< the per-user manifest
    capture::HostForm form;
    bool always; ///< written even before the browser has run
};

// A new row goes at the same position as in capture::supported_browsers and needs an entry in
// kSystem too. Inserting one before the end shifts the rows that tests address by number.
const std::vector<BrowserCase> kBrowsers = {
    {"firefox", ".mozilla/firefox/profiles.ini",
     ".mozilla/native-messaging-hosts/com.quietpad.native.json", capture::HostForm::firefox, false},
    {"chrome", ".config/google-chrome/Local State",
     ".config/google-chrome/NativeMessagingHosts/com.quietpad.native.json",
     capture::HostForm::chrome, true},
    {"chromium", ".config/chromium/Local State",
     ".config/chromium/NativeMessagingHosts/com.quietpad.native.json", capture::HostForm::chrome,
     true},
    {"brave", ".config/BraveSoftware/Brave-Browser/Local State",
     ".config/BraveSoftware/Brave-Browser/NativeMessagingHosts/com.quietpad.native.json",
     capture::HostForm::chrome, false},
    {"edge", ".config/microsoft-edge/Local State",
     ".config/microsoft-edge/NativeMessagingHosts/com.quietpad.native.json",
     capture::HostForm::chrome, false},
    {"vivaldi", ".config/vivaldi/Local State",
     ".config/vivaldi/NativeMessagingHosts/com.quietpad.native.json", capture::HostForm::chrome,
     false},
};

/// Every file named as a host manifest anywhere under `root`.
std::vector<fs::path> manifests_under(const fs::path& root) {
    std::vector<fs::path> found;
    // The whole tree is searched rather than the expected folders, so a manifest written to a
    // wrong place is found as well. The match is by name alone, so a folder of that name would
    // count too. The iterator throws if `root` does not exist.
    for (auto const& item : fs::recursive_directory_iterator(root))
        if (item.path().filename() == "com.quietpad.native.json")
            found.push_back(item.path());
    return found;
}

// Indexes the hosts by browser id, so a test can ask for one without knowing its position. Callers
// that pass nothing look under the real system folders; the test about system manifests passes a
// folder of its own.
std::map<std::string, capture::BrowserHost> hosts_by_id(const fs::path& system_root = "/") {
    std::map<std::string, capture::BrowserHost> out;
    // Kept in a named variable: looping straight over value() of a temporary could leave the loop
    // with a dangling reference before C++23.
    auto const hosts = capture::browser_hosts(system_root).value();
    for (auto const& host : hosts)
        out.emplace(std::string(host.browser.id), host);
    return out;
}

// The text is compared whole, so member order, indentation and the unescaped space in the path are
// all fixed. The two forms differ in one member: Chrome's takes an extension id and wraps it as an
// origin with a trailing slash, Firefox's lists the fixed add-on id.
TEST(HostManifest, EachFormIsWrittenWithItsMembersInOrder) {
    EXPECT_EQ(pretty_json(capture::native_host_manifest("/opt/Quiet pad/quietpad",
                                                        "abcdefghijklmnopabcdefghijklmnop")),
              R"({
  "allowed_origins": [
    "chrome-extension://abcdefghijklmnopabcdefghijklmnop/"
  ],
  "description": "Quietpad native messaging host",
  "name": "com.quietpad.native",
  "path": "/opt/Quiet pad/quietpad",
  "type": "stdio"
})");
    EXPECT_EQ(pretty_json(capture::firefox_host_manifest("/opt/Quiet pad/quietpad")), R"({
  "allowed_extensions": [
    "quietpad@quietpad.app"
  ],
  "description": "Quietpad native messaging host",
  "name": "com.quietpad.native",
  "path": "/opt/Quiet pad/quietpad",
  "type": "stdio"
})");
}

// An id is 32 letters from a to p. The bad ones each miss by one step where possible: 31 letters,
// 33 letters, a "q" just past the range, a capital, and a "*" within the right length, which must
// not get through as a wildcard.
TEST(HostManifest, ExtensionIdsAreChromesForm) {
    EXPECT_TRUE(capture::is_extension_id(capture::kDefaultExtensionId));
    EXPECT_TRUE(capture::is_extension_id("pppppppppppppppppppppppppppppppp"));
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
    // A value that is absent or not a string, such as 12, falls back to the default id. A string
    // is taken as the user's choice, so a malformed one, even an empty one, is an error and not a
    // silent fallback.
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
        // "!" can mark an error because no valid id contains it; substr(1) drops it before the
        // texts are compared.
        if (c.want.starts_with('!')) {
            ASSERT_FALSE(id);
            EXPECT_EQ(id.error(), c.want.substr(1));
        } else {
            ASSERT_TRUE(id) << id.error();
            EXPECT_EQ(*id, c.want);
        }
    }
}

TEST_F(ManifestTest, TheTableNamesEveryBrowserWithItsFoldersAndForm) {
    // The root is only put in front of the system folders. Nothing is created at /sys-root, so
    // building the table does not need it to exist.
    auto const browsers = capture::supported_browsers("/sys-root").value();
    // An assertion, since the loop below indexes both lists with the same i.
    ASSERT_EQ(browsers.size(), kBrowsers.size());
    // An empty path means the browser has no system-wide folder in the table, as for Brave and
    // Vivaldi.
    const std::map<std::string, fs::path> kSystem = {
        {"firefox", "/sys-root/usr/lib/mozilla/native-messaging-hosts"},
        {"chrome", "/sys-root/etc/opt/chrome/native-messaging-hosts"},
        {"chromium", "/sys-root/etc/chromium/native-messaging-hosts"},
        {"brave", ""},
        {"edge", "/sys-root/etc/opt/edge/native-messaging-hosts"},
        {"vivaldi", ""},
    };
    for (std::size_t i = 0; i < kBrowsers.size(); ++i) {
        auto const& want = kBrowsers[i];
        auto const& got = browsers[i];
        SCOPED_TRACE(want.id);
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(capture::user_manifest(got), home() / want.manifest);
        EXPECT_EQ(got.system_dir, kSystem.at(want.id));
        EXPECT_EQ(got.form, want.form);
        EXPECT_EQ(got.always, want.always);
    }

    // The configuration folder is followed, as Chrome's family does; Firefox stays in ~/.mozilla.
    auto const elsewhere = home() / "xdg";
    ::setenv("XDG_CONFIG_HOME", elsewhere.c_str(), 1);
    // The table is asked for again after the variable changed. Chrome's row moves from
    // ~/.config/google-chrome to xdg/google-chrome, while Firefox's row keeps its place.
    auto const moved = capture::supported_browsers().value();
    EXPECT_EQ(capture::user_manifest(moved[1]),
              elsewhere / "google-chrome/NativeMessagingHosts/com.quietpad.native.json");
    EXPECT_EQ(capture::user_manifest(moved[0]), home() / kBrowsers[0].manifest);
}

// Every browser, having run or not: the folder and the form it gets, the host the settings show,
// and an uninstall that leaves no manifest behind.
TEST_F(ManifestTest, InstallWritesEachBrowserThatHasRunItsOwnForm) {
    fs::path const program = "/usr/bin/quietpad";
    // The order false, true is needed: the first_run files written in the second round stay in
    // HOME, so the "no browser has run" round can only come first.
    for (bool const have_run : {false, true}) {
        SCOPED_TRACE(have_run ? "every browser has run" : "no browser has run");
        if (have_run)
            for (auto const& browser : kBrowsers)
                write(home() / browser.first_run, "x");
        ASSERT_TRUE(capture::install_native_host(program));
        auto const hosts = hosts_by_id();
        for (auto const& browser : kBrowsers) {
            SCOPED_TRACE(browser.id);
            auto const path = home() / browser.manifest;
            // In the first round this holds for Chrome and Chromium alone, in the second for all
            // six rows.
            bool const wanted = have_run || browser.always;
            // Stops the test on a mismatch, because the code below reads and parses the file when
            // it is wanted. The unwanted case is checked here as well: no file may appear.
            ASSERT_EQ(fs::is_regular_file(path), wanted);
            // A host folder made inside a profile folder is no sign that the browser ran.
            EXPECT_EQ(hosts.at(browser.id).found, have_run);
            EXPECT_EQ(hosts.at(browser.id).host,
                      wanted ? capture::HostPlace::user : capture::HostPlace::none);
            if (!wanted)
                continue;
            auto const manifest = parse_json(read(path)).value();
            EXPECT_EQ(manifest["path"], "/usr/bin/quietpad");
            EXPECT_EQ(manifest["name"], "com.quietpad.native");
            EXPECT_EQ(manifest["type"], "stdio");
            // Each form must also lack the other's member, so a manifest carrying both would fail.
            if (browser.form == capture::HostForm::firefox) {
                EXPECT_EQ(manifest["allowed_extensions"], Json::array({"quietpad@quietpad.app"}));
                EXPECT_FALSE(manifest.contains("allowed_origins"));
            } else {
                // No extension id is configured in this test, so the origin is the one made from
                // the default id.
                EXPECT_EQ(manifest["allowed_origins"], Json::array({kChromeOrigin}));
                EXPECT_FALSE(manifest.contains("allowed_extensions"));
            }
        }
        EXPECT_TRUE(capture::is_native_host_installed());
        ASSERT_TRUE(capture::uninstall_native_host());
        // Looks through all of HOME, so a leftover outside the table's paths is caught too.
        EXPECT_EQ(manifests_under(home()), std::vector<fs::path>{});
        EXPECT_FALSE(capture::is_native_host_installed());
    }
    ASSERT_TRUE(capture::uninstall_native_host()); // nothing there is fine
}

TEST_F(ManifestTest, InstalledMeansEveryBrowserThatHasRunHasItsManifest) {
    // No browser has run yet, so the two manifests that are always written are enough to count as
    // installed.
    ASSERT_TRUE(capture::install_native_host("/usr/bin/quietpad"));
    EXPECT_TRUE(capture::is_native_host_installed());
    // Firefox runs for the first time after the install: it has no host yet.
    write(home() / ".mozilla/firefox/profiles.ini", "x");
    // One browser that has run without a manifest turns the whole answer to false, though Chrome's
    // and Chromium's are still in place.
    EXPECT_FALSE(capture::is_native_host_installed());
    ASSERT_TRUE(capture::install_native_host("/usr/bin/quietpad"));
    EXPECT_TRUE(capture::is_native_host_installed());

    // A newer Firefox keeps its profiles in the configuration folder; its manifests stay in
    // ~/.mozilla.
    fs::remove_all(home() / ".mozilla");
    // Removing ~/.mozilla took away both the old profile and the manifest, so this file is the
    // only sign left that Firefox ran.
    write(config_dir() / "mozilla/firefox/profiles.ini", "x");
    EXPECT_FALSE(capture::is_native_host_installed());
    ASSERT_TRUE(capture::install_native_host("/usr/bin/quietpad"));
    EXPECT_TRUE(fs::is_regular_file(home() / kBrowsers[0].manifest));

    // A folder in a manifest's place is not a manifest: not installed, and left alone.
    fs::remove(home() / kBrowsers[1].manifest);
    fs::create_directories(home() / kBrowsers[1].manifest);
    EXPECT_FALSE(capture::is_native_host_installed());
    // The folder in Chrome's place neither makes the uninstall fail nor keeps it from removing
    // Firefox's manifest, as the two checks below show.
    ASSERT_TRUE(capture::uninstall_native_host());
    EXPECT_TRUE(fs::is_directory(home() / kBrowsers[1].manifest));
    EXPECT_FALSE(fs::exists(home() / kBrowsers[0].manifest));
}

TEST_F(ManifestTest, ABrowserRunSinceTheInstallGetsItsHostWithTheNextRefresh) {
    // Nothing installed: a refresh writes nothing, whatever has run.
    write(home() / kBrowsers[3].first_run, "x");
    // Succeeds without writing: a refresh renews an existing install and never starts one, even
    // though Brave has run.
    ASSERT_TRUE(capture::refresh_native_host_manifests("/usr/bin/quietpad"));
    EXPECT_EQ(manifests_under(home()), std::vector<fs::path>{});

    // Writes the old path for Chrome, Chromium and Brave. Firefox gets nothing yet, since its
    // profile appears only on the next line.
    ASSERT_TRUE(capture::install_native_host("/old/quietpad"));
    write(home() / kBrowsers[0].first_run, "x"); // Firefox, first run after the install
    ASSERT_TRUE(capture::refresh_native_host_manifests("/usr/bin/quietpad"));
    // Covers both effects of the refresh: rows 1 to 3 had /old/quietpad replaced, and row 0 had
    // its manifest created.
    for (auto const* browser : {&kBrowsers[0], &kBrowsers[1], &kBrowsers[2], &kBrowsers[3]}) {
        SCOPED_TRACE(browser->id);
        EXPECT_EQ(parse_json(read(home() / browser->manifest)).value()["path"],
                  "/usr/bin/quietpad");
    }
    EXPECT_TRUE(
        parse_json(read(home() / kBrowsers[0].manifest)).value().contains("allowed_extensions"));
    EXPECT_FALSE(fs::exists(home() / kBrowsers[4].manifest)); // Edge never ran
}

TEST_F(ManifestTest, TheStateShowsSystemManifestsAndSandboxedCopies) {
    // Stands in for "/" so that the system manifests can be written without touching the machine.
    // The files hold just "{}", which shows that the place is judged without regard to the
    // content.
    auto const root = home() / "system";
    write(root / "etc/chromium/native-messaging-hosts/com.quietpad.native.json", "{}");
    write(root / "usr/lib/mozilla/native-messaging-hosts/com.quietpad.native.json", "{}");
    write(home() / kBrowsers[0].manifest, "{}"); // the user's own comes first
    fs::create_directories(home() / "snap/firefox/common");
    fs::create_directories(home() / ".var/app/com.brave.Browser");

    auto const hosts = hosts_by_id(root);
    EXPECT_EQ(hosts.at("firefox").host, capture::HostPlace::user);
    EXPECT_EQ(hosts.at("firefox").manifest, home() / kBrowsers[0].manifest);
    // The user's folder has no manifest for Chromium, so the system one is reported; Firefox has
    // both and the user's wins.
    EXPECT_EQ(hosts.at("chromium").host, capture::HostPlace::system);
    EXPECT_EQ(hosts.at("chromium").manifest,
              root / "etc/chromium/native-messaging-hosts/com.quietpad.native.json");
    EXPECT_EQ(hosts.at("chrome").host, capture::HostPlace::none);
    EXPECT_EQ(hosts.at("firefox").sandbox, "Snap");
    EXPECT_EQ(hosts.at("brave").sandbox, "Flatpak");
    EXPECT_EQ(hosts.at("edge").sandbox, "");

    // The members keep this exact order, id first, unlike the alphabetical order of the manifests.
    // "found" is false although a host exists: a system manifest is no sign that the browser has
    // run.
    EXPECT_EQ(compact_json(capture::browser_host_json(hosts.at("chromium"))),
              R"({"id":"chromium","name":"Chromium","form":"chrome","found":false,"sandbox":"",)"
              R"("host":"system","manifest":")" +
                  (root / "etc/chromium/native-messaging-hosts/com.quietpad.native.json").string() +
                  R"("})");
    EXPECT_EQ(capture::browser_host_json(hosts.at("firefox"))["form"], "firefox");
}

} // namespace
} // namespace quietpad
