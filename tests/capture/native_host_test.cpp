/*
 * Follows a browser message through the host from the inside: the data URL parser, the JSON
 * reader, the reply text, the capture itself and the loop that ties them to two file descriptors.
 * The capture tests use a real git repository and a fake model server, then read the stored
 * entries back. The loop tests replace the capture with a recorder and run over pipes in a single
 * thread, so the input must be sent and its end closed before the loop starts, and the replies are
 * collected after it returns.
 */
#include "capture/browser_capture.h"
#include "capture/data_url.h"
#include "native_host_fixture.h"
#include "platform/base64.h"
#include "storage/settings.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace quietpad {
namespace {

using testing::FakeReply;
using testing::kPngBase64;
using testing::NativeHostTest;
using namespace std::chrono_literals;

// Call options with a short limit, so that a model call that hangs fails the test instead of
// stalling the run.
ai::CallOptions quick() {
    ai::CallOptions options;
    options.timeout = 10s;
    return options;
}

TEST(ParseImageDataUrl, AcceptsTheThreeImageTypesWithStrictBase64) {
    struct Case {
        std::string_view url;
        std::string_view media_type; // "" when nothing is expected
        std::string_view extension;
    };
    // Type and scheme are matched exactly, including case, and the payload needs its full padding
    // and no spaces. The marker is looser: any header containing base64 will do, as xbase64y
    // shows. An empty payload is accepted as an image of zero bytes, but a URL without a comma is
    // not.
    const Case kCases[] = {
        {"data:image/png;base64,iVBORw==", "image/png", "png"},
        {"data:image/jpeg;base64,/9j/4A==", "image/jpeg", "jpg"},
        {"data:image/webp;base64,UklGRg==", "image/webp", "webp"},
        // Parameters between the type and the marker; the marker anywhere in the header.
        {"data:image/jpeg;name=shot.jpg;charset=binary;base64,/9j/4A==", "image/jpeg", "jpg"},
        {"data:image/png;xbase64y,iVBORw==", "image/png", "png"},
        {"data:image/png;base64,", "image/png", "png"},
        {"data:image/gif;base64,R0lGOA==", "", ""},
        {"data:IMAGE/PNG;base64,iVBORw==", "", ""},
        {"data:image/png,iVBORw==", "", ""},
        {"data:image/png;base64,iVBORw=", "", ""},
        {"data:image/png;base64,iVBO Rw==", "", ""},
        {"data:image/png;base64,iVBORw", "", ""},
        {"data:image/png;base64", "", ""},
        {"Data:image/png;base64,iVBORw==", "", ""},
        {" data:image/png;base64,iVBORw==", "", ""},
        {"data:image/pngx;base64,iVBORw==", "", ""},
        {"", "", ""},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(std::string(c.url));
        auto const parsed = capture::parse_image_data_url(c.url);
        if (c.media_type.empty()) {
            EXPECT_FALSE(parsed);
            continue;
        }
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->media_type, c.media_type);
        EXPECT_EQ(parsed->extension, c.extension);
        // The payload starts after the first comma. When the comma is the last character this is
        // an empty view, which is the expected result for the empty payload.
        std::string_view const payload = c.url.substr(c.url.find(',') + 1);
        EXPECT_EQ(parsed->base64, payload);
        EXPECT_EQ(parsed->bytes, platform::decode_base64(payload));
    }
}

TEST(BrowserMessage, TakesNoteAndScreenshotOnlyWhenTheyAreTexts) {
    struct Case {
        std::string_view json;
        std::optional<std::string> note, screenshot;
    };
    // A member of another type counts as absent instead of failing the message, and so does
    // everything in a message that is not an object. An empty note is kept as an empty text,
    // distinct from no note; unknown members such as url are ignored.
    const Case kCases[] = {
        {R"({})", std::nullopt, std::nullopt},
        {R"({"note":"boom","screenshot":"data:x","url":"http://127.0.0.1"})", "boom", "data:x"},
        {R"({"note":""})", "", std::nullopt},
        {R"({"note":42,"screenshot":null})", std::nullopt, std::nullopt},
        {R"({"note":["a"],"screenshot":{"x":1}})", std::nullopt, std::nullopt},
        {R"(["note","boom"])", std::nullopt, std::nullopt},
        {R"("boom")", std::nullopt, std::nullopt},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(std::string(c.json));
        auto const message = capture::browser_message_from_json(Json::parse(c.json));
        EXPECT_EQ(message.note, c.note);
        EXPECT_EQ(message.screenshot, c.screenshot);
    }
}

TEST(NativeHostReply, IsCompactWithMembersInKeyOrder) {
    // The empty braces are a successful Result<void>. The failure below sorts error before ok and
    // must escape the quotes in its text.
    EXPECT_EQ(capture::native_host_reply({}), R"({"ok":true})");
    EXPECT_EQ(capture::native_host_reply(fail("Disk \"full\"")),
              R"({"error":"Disk \"full\"","ok":false})");
}

TEST_F(NativeHostTest, CaptureDraftsWithTheDiffAndStoresTheDescribedScreenshot) {
    // Both endpoints are the same server, so its one list of requests shows the order: draft
    // first, description second.
    configure(server.base_url(), server.base_url());
    server.push_reply(FakeReply::content(
        draft_reply("bugfix", "Off-by-one answer", "**Problem:** the answer was 41.")));
    // The blanks around this reply must be gone from the stored summary.
    server.push_reply(FakeReply::content("  A page with a red error banner.  "));

    std::string const url = "data:image/png;base64," + std::string(kPngBase64);
    ASSERT_TRUE(capture::capture_from_native_host({"TypeError: answer is not 42", url}, quick()));

    auto const requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The note and the uncommitted change go to the text model; the screenshot does not.
    EXPECT_NE(requests[0].body.find("TypeError: answer is not 42"), std::string::npos);
    // The fixture commits 41 and leaves 42 in the working copy. The note does not contain this
    // line, so it can have come only from the diff.
    EXPECT_NE(requests[0].body.find("+const answer = 42;"), std::string::npos);
    EXPECT_EQ(requests[0].body.find("base64"), std::string::npos);
    EXPECT_NE(requests[1].body.find(std::string(kPngBase64)), std::string::npos);

    auto const list = entries();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].tag, "bugfix");
    EXPECT_EQ(list[0].title, "Off-by-one answer");
    EXPECT_EQ(list[0].summary, "**Problem:** the answer was 41.\n\n**Screen at capture:** A page "
                               "with a red error banner.");
    ASSERT_TRUE(list[0].screenshot_path);
    // The name carries a three-digit number and the machine id, and its extension comes from the
    // media type of the URL.
    EXPECT_EQ(list[0].screenshot_path->filename(),
              "screenshot-001-" + storage::settings::machine_id().value() + ".png");
    EXPECT_EQ(read(*list[0].screenshot_path), platform::decode_base64(kPngBase64));
    EXPECT_TRUE(read(*list[0].screenshot_path).starts_with(testing::kPngSignature));
}

TEST_F(NativeHostTest, ScreenshotsThatDoNotParseAreDroppedWithoutDescription) {
    configure(server.base_url(), server.base_url());
    server.set_reply(FakeReply::content(draft_reply("note", "T", "S")));
    // The first URL has good base64 but a type that is not taken; the second has a good type but a
    // space and an exclamation mark in its payload. Neither may fail the capture, since the note
    // is still worth an entry.
    for (std::string const& url : {"data:image/gif;base64," + std::string(kPngBase64),
                                   std::string("data:image/png;base64,not base64!")}) {
        ASSERT_TRUE(capture::capture_from_native_host({"n", url}, quick()));
    }
    EXPECT_EQ(server.request_count(), 2u); // two drafts, no description
    auto const list = entries();
    ASSERT_EQ(list.size(), 2u);
    for (auto const& entry : list) {
        EXPECT_FALSE(entry.screenshot_path);
        EXPECT_EQ(entry.summary, "S");
    }
}

TEST_F(NativeHostTest, WithoutModelsTheNoteIsMockDraftedAndTheScreenshotStillKept) {
    configure("", "");
    std::string const url = "data:image/png;base64," + std::string(kPngBase64);
    // The first capture has a screenshot but no note, the second an empty note and no screenshot.
    // Both must succeed with no endpoint set.
    ASSERT_TRUE(capture::capture_from_native_host({std::nullopt, url}, quick()));
    ASSERT_TRUE(capture::capture_from_native_host({"", std::nullopt}, quick()));

    auto const list = entries();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].title, "browser capture"); // the default note
    EXPECT_TRUE(list[0].screenshot_path);
    EXPECT_EQ(list[0].summary.find("Screen at capture"), std::string::npos);
    EXPECT_EQ(list[1].tag, "update");
    EXPECT_FALSE(list[1].screenshot_path);
    // The fake server is running all the while, so a count of zero shows that empty endpoints
    // really mean no call.
    EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(NativeHostTest, AFailedDescriptionLeavesTheSummaryAsDrafted) {
    configure(server.base_url(), server.base_url());
    server.push_reply(FakeReply::content(draft_reply("ui", "Broken layout", "Drafted.")));
    // The draft has succeeded by the time this error arrives, so the entry is stored with its
    // screenshot and just lacks the description paragraph.
    server.push_reply(FakeReply::raw(500, R"({"error":{"code":500,"message":"no vision"}})"));
    std::string const url = "data:image/png;base64," + std::string(kPngBase64);
    ASSERT_TRUE(capture::capture_from_native_host({"layout", url}, quick()));
    auto const list = entries();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].summary, "Drafted.");
    EXPECT_TRUE(list[0].screenshot_path);
}

TEST_F(NativeHostTest, NoWatchedFolderFailsTheCapture) {
    configure("", "", /*watched=*/false);
    auto const result = capture::capture_from_native_host({"n", std::nullopt}, quick());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "No watched folder configured");
}

// The loop itself, over pipes, with a capture that records what it was given.
class ServeNativeHost : public ::testing::Test {
protected:
    // Opens one pipe for the messages and one for the replies. In each pair, index 0 is the
    // reading end and index 1 the writing end.
    void SetUp() override {
        ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    }
    void TearDown() override {
        // Ends that a test has already closed are set to -1 and skipped. Closing a number twice
        // could hit a descriptor opened since.
        for (int fd : {in[0], in[1], out[0], out[1]}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    /// Writes the input (small enough for the pipe buffer) and closes the writing end.
    void send(std::string_view bytes) {
        // Nothing reads the pipe yet, so a write larger than its buffer would block for good.
        ASSERT_EQ(::write(in[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(in[1]);
        // With the writing end closed, the loop sees the end of input after the last byte instead
        // of waiting for more.
        in[1] = -1;
    }
    Result<void> serve() {
        return capture::serve_native_host(in[0], out[1], [&](const capture::BrowserMessage& m) {
            seen.push_back(m.note.value_or("<none>"));
            if (m.note == "fail")
                return Result<void>(fail("Disk full"));
            return Result<void>();
        });
    }
    // Closes the loop's writing end first; while it is open, the read below would wait for more
    // bytes and not return 0. Call it once per pair of pipes, after serve().
    std::vector<std::string> replies() {
        ::close(out[1]);
        out[1] = -1;
        std::string bytes;
        char buffer[4096];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(n));
        return testing::unframe(bytes);
    }

    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    std::vector<std::string> seen;
};

TEST_F(ServeNativeHost, AnswersEachMessageInOrderAndEndsCleanlyBetweenMessages) {
    // The failure sits in the middle to show that the loop goes on after it. The number 7 is not a
    // text, so the third message arrives without a note and still succeeds.
    send(testing::frame(R"({"note":"one"})") + testing::frame(R"({"note":"fail"})") +
         testing::frame(R"({"note":7})"));
    ASSERT_TRUE(serve());
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "fail", "<none>"}));
    EXPECT_EQ(replies(),
              (std::vector<std::string>{R"({"ok":true})", R"({"error":"Disk full","ok":false})",
                                        R"({"ok":true})"}));
}

TEST_F(ServeNativeHost, BrokenFramesEndTheLoopAfterTheEarlierReplies) {
    struct Case {
        const char* name;
        std::string tail;
        std::string error; // "" for a clean end; "*" for any error text
    };
    const std::vector<Case> cases = {
        {"end inside the length", std::string("\x05\x00", 2), ""},
        {"end inside the body", testing::length_only(100) + "{\"note\":",
         "Input ended inside a "
         "message body"},
        {"oversized", testing::length_only(64u * 1024u * 1024u + 1u),
         "Message of 67108865 bytes exceeds the limit of 67108864 bytes"},
        {"largest length", testing::length_only(0xFFFFFFFFu),
         "Message of 4294967295 bytes exceeds the limit of 67108864 bytes"},
        {"empty body", testing::frame(""), "*"},
        {"not JSON", testing::frame("note=hello"), "*"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round closed some ends and may have left unread bytes, so each case gets
        // fresh pipes. In the first round this replaces the pair the framework has just opened.
        TearDown();
        SetUp();
        seen.clear();
        send(testing::frame(R"({"note":"first"})") + c.tail);
        auto const result = serve();
        // The broken frame must not reach the capture, and the reply to the message before it must
        // already be written.
        EXPECT_EQ(seen, std::vector<std::string>{"first"});
        EXPECT_EQ(replies(), std::vector<std::string>{R"({"ok":true})"});
        if (c.error.empty()) {
            EXPECT_TRUE(result) << result.error();
        } else {
            ASSERT_FALSE(result);
            if (c.error != "*") {
                EXPECT_EQ(result.error(), c.error);
            }
            EXPECT_FALSE(result.error().empty());
        }
    }
}

TEST_F(ServeNativeHost, AReplyThatCannotBeWrittenEndsTheLoopWithTheSystemsText) {
    // Writing to a pipe without a reader raises SIGPIPE, which would kill the test program. While
    // it is ignored, the write fails with EPIPE and the loop can report it.
    auto const previous = std::signal(SIGPIPE, SIG_IGN);
    ::close(out[0]);
    out[0] = -1;
    send(testing::frame("{}") + testing::frame("{}"));
    auto const result = serve();
    // Restored before the assertions, because a failing ASSERT leaves the function at once and
    // would keep the signal ignored for later tests.
    std::signal(SIGPIPE, previous);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Broken pipe");
    // The first message was captured before its reply failed; the second was waiting in the pipe
    // and must not be captured, as nobody could be told the result.
    EXPECT_EQ(seen.size(), 1u);
}

} // namespace
} // namespace quietpad
