// The real executable as the browser starts it: frames on standard input, replies on standard
// output, entries under the data root of the temporary HOME.
#include "capture/host_manifest.h"
#include "native_host_fixture.h"
#include "platform/base64.h"

namespace quietpad {
namespace {

using testing::FakeReply;
using testing::frame;
using testing::kPngBase64;
using testing::NativeHostTest;
using testing::unframe;

// Runs the built executable as a child process and judges it by its replies, exit code and
// standard error. Messages are framed, passed in as the child's whole input and the output is
// split again with unframe, while entries land under the temporary HOME that run_host puts in the
// child's environment. start_forms lists the accepted ways to start the host, so tests can repeat
// the same exchange for each. Settings must be written before run_host, because the child reads
// them from that HOME. A clean end of input gives exit code 0, a broken frame or a refused caller
// gives 1 and one error line.
class NativeHostProcessTest : public NativeHostTest {
protected:
    testing::ProcessResult run_host(std::vector<std::string> args, const std::string& input) {
        testing::ProcessOptions options;
        options.input = input;
        options.cwd = home();
        // No display: a start that fell through to the desktop would end at once, and say so.
        options.env = {{"HOME", home().string()},
                       {"XDG_CONFIG_HOME", config_dir().string()},
                       {"XDG_DESKTOP_DIR", desktop().string()},
                       {"DISPLAY", ""},
                       {"WAYLAND_DISPLAY", ""}};
        // Callers pass only what follows the program name; the executable has to come first in the
        // list that is run.
        args.insert(args.begin(), testing::quietpad_exe().string());
        return testing::run_process(args, options);
    }
    // Shorthand for a start with a single argument, as by hand or by Chrome's family.
    testing::ProcessResult run_host(const std::string& first_argument, const std::string& input) {
        return run_host(std::vector<std::string>{first_argument}, input);
    }

    /// Firefox's manifest, where Firefox reads it.
    std::filesystem::path firefox_manifest() const {
        return home() / ".mozilla/native-messaging-hosts/com.quietpad.native.json";
    }

    /// The host started by hand, by Chrome's family (with the caller's origin) and by Firefox
    /// (with its manifest's path and the add-on's id).
    std::vector<std::vector<std::string>> start_forms() const {
        // The manifest is written here because the Firefox form is refused when the path it names
        // does not exist. Calling this therefore changes HOME.
        write(firefox_manifest(), pretty_json(capture::firefox_host_manifest("/usr/bin/quietpad")));
        return {{"--qtpd-native-host"},
                {"chrome-extension://" + std::string(capture::kDefaultExtensionId) + "/"},
                {firefox_manifest().string(), std::string(capture::kFirefoxAddonId)}};
    }
};

TEST_F(NativeHostProcessTest, TwoMessagesInOneWriteYieldTwoEntriesAndTwoReplies) {
    configure(server.base_url(), server.base_url());
    std::string const screenshot = "data:image/png;base64," + std::string(kPngBase64);
    // Both frames are in the input from the start, so the host must split them by their lengths
    // and not by what one read returns.
    std::string const input =
        frame("{}") +
        frame(Json{{"note", "Uncaught TypeError"}, {"screenshot", screenshot}}.dump());

    for (auto const& start : start_forms()) {
        SCOPED_TRACE(start.front());
        // Each start begins with an empty data root; otherwise the second start would find four
        // entries where two are expected.
        std::filesystem::remove_all(default_root());
        // Two messages use three replies, so their order matters: the draft for "{}", the draft
        // for the second note, then the description of its screenshot, which ends up behind
        // "**Screen at capture:**" in the summary.
        server.push_reply(FakeReply::content(draft_reply("note", "Empty report", "Nothing.")));
        server.push_reply(FakeReply::content(draft_reply("bugfix", "Type error", "Fixed.")));
        server.push_reply(FakeReply::content("An error overlay."));

        auto const result = run_host(start, input);
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(unframe(result.out),
                  (std::vector<std::string>{R"({"ok":true})", R"({"ok":true})"}));

        auto const list = entries();
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].title, "Empty report");
        EXPECT_FALSE(list[0].screenshot_path);
        EXPECT_EQ(list[1].summary, "Fixed.\n\n**Screen at capture:** An error overlay.");
        ASSERT_TRUE(list[1].screenshot_path);
        // Four steps up from the screenshot, past three levels of folders, must reach the data
        // root. equivalent compares the folders themselves, so a different spelling of the same
        // path does not matter.
        EXPECT_TRUE(std::filesystem::equivalent(
            list[1].screenshot_path->parent_path().parent_path().parent_path().parent_path(),
            default_root()));
        EXPECT_EQ(read(*list[1].screenshot_path), platform::decode_base64(kPngBase64));
    }
    // The first draft was asked with the default note.
    auto const requests = server.requests();
    // The server's list grows over all three starts; the first request belongs to the first start
    // and its "{}" message, which had no note.
    ASSERT_GE(requests.size(), 1u);
    EXPECT_NE(requests[0].body.find("browser capture"), std::string::npos);
}

TEST_F(NativeHostProcessTest, AFailedCaptureIsAnsweredAndTheHostKeepsReading) {
    // Without a watched folder every capture fails, which is an answer to the browser and not an
    // end of the host: both frames get a reply and the exit code stays 0.
    configure("", "", /*watched=*/false);
    auto const result = run_host("--qtpd-native-host", frame(R"({"note":"a"})") + frame("{}"));
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "");
    std::string const refused = R"({"error":"No watched folder configured","ok":false})";
    EXPECT_EQ(unframe(result.out), (std::vector<std::string>{refused, refused}));
}

TEST_F(NativeHostProcessTest, BrokenFramesEndTheHostWithOneErrorLine) {
    configure("", "");
    struct Case {
        const char* name;
        std::string input;
        std::string err; // the whole standard error; a prefix when it ends in "*"
    };
    std::string const length_100 = testing::length_only(100);
    // Each input begins with a good frame, so the test also shows that earlier work is still
    // answered. The first case announces 100 bytes and delivers 12. The second announces
    // 0xFFFFFFF0, which is 4294967280 and over the limit of 67108864 (64 MiB), so it is refused
    // for its length, not for the missing body.
    const std::vector<Case> cases = {
        {"closed in the middle of a body", frame("{}") + length_100 + R"({"note":"cut)",
         "QTPD native host failed: Input ended inside a message body\n"},
        {"announced past the limit", frame("{}") + testing::length_only(0xFFFFFFF0u) + "{}",
         "QTPD native host failed: Message of 4294967280 bytes exceeds the limit of 67108864 "
         "bytes\n"},
        {"not JSON", frame("{}") + frame("{note"), "QTPD native host failed: *"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const result = run_host("--qtpd-native-host", c.input);
        EXPECT_EQ(result.exit_code, 1);
        // The text after the prefix comes from parsing the JSON and is not fixed here. Counting
        // one newline still proves that it stays on a single line.
        if (c.err.ends_with('*')) {
            EXPECT_TRUE(result.err.starts_with(c.err.substr(0, c.err.size() - 1))) << result.err;
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        } else {
            EXPECT_EQ(result.err, c.err);
        }
        // The message before the broken frame was answered; nothing else is on standard output.
        EXPECT_EQ(unframe(result.out), std::vector<std::string>{R"({"ok":true})"});
    }
}

// Input that ends before any frame begins is a normal end, unlike input that ends inside a body.
// No reply is written, since there was no message.
TEST_F(NativeHostProcessTest, EmptyInputEndsTheHostQuietly) {
    for (auto const& start : start_forms()) {
        SCOPED_TRACE(start.front());
        auto const result = run_host(start, "");
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, "");
    }
}

// What a browser, or anything posing as one, may pass: a start that is not the Quietpad
// extension's reads nothing, captures nothing, opens no desktop and says why in one line.
TEST_F(NativeHostProcessTest, AWrongCallerStartsNothingAndSaysWhy) {
    configure("", "");
    // A proper manifest is in place, so the first three cases fail for their arguments and not for
    // a missing file.
    write(firefox_manifest(), pretty_json(capture::firefox_host_manifest("/usr/bin/quietpad")));
    auto const other_json = write(home() / "other/com.example.host.json", "{}");
    // Its name is not the manifest's, yet the expected error speaks of a folder: that check comes
    // before the one on the name. The second folder below has exactly the right name and must be
    // refused as well.
    auto const folder = home() / ".mozilla/native-messaging-hosts/com.quietpad.native.json.d";
    std::filesystem::create_directories(folder);
    auto const named_folder = home() / "named/com.quietpad.native.json";
    std::filesystem::create_directories(named_folder);
    std::string const manifest = firefox_manifest().string();
    std::string const id(capture::kFirefoxAddonId);
    struct Case {
        std::vector<std::string> args;
        std::string err; // after "QTPD native host failed: "
    };
    // Each case breaks one condition of the Firefox start: an id is given, it is the right one,
    // nothing follows it, and the path is absolute, exists, is no folder and has the manifest's
    // name. The last case is a well-formed Chrome origin whose id is neither the default nor in
    // the settings.
    const std::vector<Case> cases = {
        {{manifest}, "no add-on id after the manifest path " + manifest},
        {{manifest, "evil@example.org"},
         "the add-on evil@example.org is not the Quietpad extension (quietpad@quietpad.app)"},
        {{manifest, id, "extra"}, "more arguments than the manifest path and the add-on id"},
        {{other_json.string(), id},
         other_json.string() + " is not this host's manifest (com.quietpad.native.json)"},
        {{folder.string(), id}, folder.string() + " is a folder, not this host's manifest"},
        {{named_folder.string(), id},
         named_folder.string() + " is a folder, not this host's manifest"},
        {{(home() / "gone/com.quietpad.native.json").string(), id},
         "the manifest " + (home() / "gone/com.quietpad.native.json").string() + " does not exist"},
        {{"com.quietpad.native.json", id},
         "the manifest path com.quietpad.native.json is not absolute"},
        {{"/", id}, "/ is a folder, not this host's manifest"},
        {{"chrome-extension://ponmlkjihgfedcbaponmlkjihgfedcba/"},
         "the caller chrome-extension://ponmlkjihgfedcbaponmlkjihgfedcba/ is not the Quietpad "
         "extension"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.args.front());
        // The message itself is valid, so the empty output can only come from refusing the caller.
        auto const result = run_host(c.args, frame(R"({"note":"must not be logged"})"));
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err, "QTPD native host failed: " + c.err + "\n");
        EXPECT_EQ(result.out, "");
    }
    // Checked after all the cases: not one of them may have created the data root, let alone an
    // entry.
    EXPECT_FALSE(std::filesystem::exists(default_root()));
}

// The extension id the settings name is the caller Chrome's family may start the host for.
TEST_F(NativeHostProcessTest, TheSettingsExtensionIdIsAnAllowedCaller) {
    // With no watched folder, the refusal in the reply is enough to show that the caller was
    // accepted and its message read, without any entry being written.
    configure("", "", /*watched=*/false);
    write_config_text(R"({"browserExtensionId": "ponmlkjihgfedcbaponmlkjihgfedcba"})");
    // The configured id is allowed in addition to the default one, not in its place. The same
    // configured id is turned away in the test above, where the settings do not name it.
    for (std::string_view id :
         {std::string_view("ponmlkjihgfedcbaponmlkjihgfedcba"), capture::kDefaultExtensionId}) {
        SCOPED_TRACE(std::string(id));
        auto const result = run_host("chrome-extension://" + std::string(id) + "/", frame("{}"));
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(
            unframe(result.out),
            std::vector<std::string>{R"({"error":"No watched folder configured","ok":false})"});
    }
}

} // namespace
} // namespace quietpad
