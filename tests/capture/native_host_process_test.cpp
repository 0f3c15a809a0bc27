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

class NativeHostProcessTest : public NativeHostTest {
protected:
    // Runs the built program to its end with the given bytes as its whole standard input. The
    // folders are passed explicitly so that the child reads the settings and writes the entries of
    // the temporary HOME, where the test looks for them.
    testing::ProcessResult run_host(const std::string& first_argument, const std::string& input) {
        testing::ProcessOptions options;
        options.input = input;
        options.cwd = home();
        options.env = {{"HOME", home().string()},
                       {"XDG_CONFIG_HOME", config_dir().string()},
                       {"XDG_DESKTOP_DIR", desktop().string()}};
        return testing::run_process({testing::quietpad_exe().string(), first_argument}, options);
    }

    // The host mode can be asked for by the flag or by the extension's origin, which is what
    // Chrome passes as first argument. Both must behave the same.
    static std::vector<std::string> start_forms() {
        return {"--qtpd-native-host",
                "chrome-extension://" + std::string(capture::kDefaultExtensionId) + "/"};
    }
};

TEST_F(NativeHostProcessTest, TwoMessagesInOneWriteYieldTwoEntriesAndTwoReplies) {
    configure(server.base_url(), server.base_url());
    std::string const screenshot = "data:image/png;base64," + std::string(kPngBase64);
    // Both frames are in the input from the start, so a host that reads past the first body and
    // drops the surplus would lose the second message.
    std::string const input =
        frame("{}") +
        frame(Json{{"note", "Uncaught TypeError"}, {"screenshot", screenshot}}.dump());

    for (auto const& start : start_forms()) {
        SCOPED_TRACE(start);
        // Entries of the previous start form would otherwise still be there, and the second round
        // would count four instead of two.
        std::filesystem::remove_all(default_root());
        // Replies are used up in the order of the requests: the draft for the empty message, the
        // draft for the second one, then the description of its screenshot. The empty message has
        // no screenshot and so takes one reply.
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
        // Four steps up from the file lead past the session, the date and the project to the data
        // root. The comparison is by file identity, so a different spelling of the same path still
        // passes.
        EXPECT_TRUE(std::filesystem::equivalent(
            list[1].screenshot_path->parent_path().parent_path().parent_path().parent_path(),
            default_root()));
        EXPECT_EQ(read(*list[1].screenshot_path), platform::decode_base64(kPngBase64));
    }
    // The first draft was asked with the default note.
    auto const requests = server.requests();
    // The server's list spans both rounds, so the first request belongs to the empty message of
    // the first start form.
    ASSERT_GE(requests.size(), 1u);
    EXPECT_NE(requests[0].body.find("browser capture"), std::string::npos);
}

TEST_F(NativeHostProcessTest, AFailedCaptureIsAnsweredAndTheHostKeepsReading) {
    // Without a watched folder there is no project to capture into, so both messages are refused.
    // A refusal is an ordinary reply: the exit code stays 0 and standard error stays empty.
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
    // Each input begins with a good frame. In the second case two bytes follow a length of
    // 0xFFFFFFF0, yet the error names the limit and not the early end, so the length is checked
    // before the body is read.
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
        if (c.err.ends_with('*')) {
            EXPECT_TRUE(result.err.starts_with(c.err.substr(0, c.err.size() - 1))) << result.err;
            // The rest of the message is left open, but it must still fit on one line.
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        } else {
            EXPECT_EQ(result.err, c.err);
        }
        // The message before the broken frame was answered; nothing else is on standard output.
        EXPECT_EQ(unframe(result.out), std::vector<std::string>{R"({"ok":true})"});
    }
}

// Input that ends before a new length begins is the normal way for the host to stop, so no
// settings are needed and no reply is written.
TEST_F(NativeHostProcessTest, EmptyInputEndsTheHostQuietly) {
    auto const result = run_host("--qtpd-native-host", "");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "");
}

} // namespace
} // namespace quietpad
