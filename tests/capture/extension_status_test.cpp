// The extension's connection status: the native host records when a message arrived, and the
// window reads "connected" for ten minutes after it.
#include "capture/extension_status.h"
#include "native_host_fixture.h"

#include <chrono>

namespace quietpad {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// Gives the tests the path of the stored time itself, so that they can compare the exact bytes
// recorded and plant damaged content, past the functions under test.
class ExtensionStatusTest : public testing::TempHome {
protected:
    std::filesystem::path seen_file() const { return app_data() / capture::kExtensionSeenFile; }
};

TEST(ExtensionStatusAt, ConnectedForTenMinutesAndNotFromTheFuture) {
    // One reading of the clock serves the whole table. With a second reading inside the loop,
    // "exactly ten minutes ago" would already be a little older than ten minutes and fall outside
    // the window.
    auto const now = Clock::now();
    struct Case {
        const char* name;
        std::optional<platform::TimePoint> last;
        std::string_view want;
    };
    // Both ends of the window are inclusive: an age of 10 min still counts and 10 min 1 s does
    // not, and a time ahead by exactly the skew counts while one second more does not. A time from
    // far ahead must not count, or one wrong clock would keep the status connected until that
    // moment came.
    const Case kCases[] = {
        {"never", std::nullopt, "disconnected"},
        {"just now", now, "connected"},
        {"nine minutes ago", now - 9min, "connected"},
        {"exactly ten minutes ago", now - 10min, "connected"},
        {"ten minutes and a second ago", now - 10min - 1s, "disconnected"},
        {"yesterday", now - 24h, "disconnected"},
        {"within the skew ahead", now + capture::kExtensionClockSkew, "connected"},
        {"past the skew ahead", now + capture::kExtensionClockSkew + 1s, "disconnected"},
        {"next year", now + 24h * 365, "disconnected"},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(capture::extension_status_at(c.last, now), c.want);
    }
}

TEST_F(ExtensionStatusTest, ARecordedMessageReadsBackAndCountsAsConnected) {
    // With nothing recorded, the missing file is an ordinary answer and not an error: no time,
    // hence disconnected.
    EXPECT_EQ(capture::last_extension_message(), std::nullopt);
    EXPECT_EQ(capture::extension_status(Clock::now()), "disconnected");

    // The folder does not exist yet: recording creates it.
    auto const when = platform::TimePoint(1'734'250'000'123ms);
    ASSERT_TRUE(capture::record_extension_message(when));
    // The file holds the milliseconds since the epoch in decimal and a newline. The odd 123 at the
    // end would be lost if the time were cut to whole seconds on the way.
    EXPECT_EQ(read(seen_file()), "1734250000123\n");
    EXPECT_EQ(capture::last_extension_message(), when);
    // The status is judged at the moment passed in, so the window is tested without sleeping: 5
    // min after the message is inside it, 11 min is outside.
    EXPECT_EQ(capture::extension_status(when + 5min), "connected");
    EXPECT_EQ(capture::extension_status(when + 11min), "disconnected");

    // A later message replaces the time, and the write leaves no temporary file behind.
    ASSERT_TRUE(capture::record_extension_message(when + 1h));
    EXPECT_EQ(capture::last_extension_message(), when + 1h);
    std::size_t files = 0;
    for ([[maybe_unused]] auto const& item : std::filesystem::directory_iterator(app_data()))
        ++files;
    EXPECT_EQ(files, 1u);
}

TEST_F(ExtensionStatusTest, AGarbledFileIsDisconnected) {
    // The number must be plain digits: signs, a unit, a fraction, a hexadecimal prefix and a
    // second number are refused, not read as far as they go. The 23 nines do not fit 64 bits. The
    // value after them is the largest signed 64-bit number, so it does fit, but as milliseconds it
    // overflows once converted to a finer unit such as nanoseconds.
    for (std::string_view text :
         {"", "\n", "soon", "-1734250000123", "+1734250000123", "1734250000123ms", "17342.5",
          "0x1f", "99999999999999999999999", "9223372036854775807", "1 2"}) {
        SCOPED_TRACE(text);
        write(seen_file(), std::string(text));
        EXPECT_EQ(capture::last_extension_message(), std::nullopt);
        EXPECT_EQ(capture::extension_status(Clock::now()), "disconnected");
    }
    // Surrounding white space is fine.
    write(seen_file(), " 1734250000123 \n");
    EXPECT_EQ(capture::last_extension_message(), platform::TimePoint(1'734'250'000'123ms));
}

TEST_F(ExtensionStatusTest, RecordingFailsWithTheSystemsTextWhenTheFolderCannotBeMade) {
    // A plain file takes the name the folder needs, so creating the folder cannot succeed. The
    // expected text comes from the same error code and so follows the system's wording.
    write(config_dir() / "QTPD", "a file where the folder belongs");
    auto const recorded = capture::record_extension_message(Clock::now());
    ASSERT_FALSE(recorded);
    EXPECT_EQ(recorded.error(), std::make_error_code(std::errc::not_a_directory).message());
}

// The real executable as the browser starts it: every message counts, even one whose capture
// fails, since the extension did reach the host.
class ExtensionStatusHostTest : public testing::NativeHostTest {};

TEST_F(ExtensionStatusHostTest, TheHostRecordsEveryMessageItReceives) {
    configure("", "", /*watched=*/false);
    testing::ProcessOptions options;
    options.input = testing::frame("{}");
    options.cwd = home();
    options.env = {{"HOME", home().string()},
                   {"XDG_CONFIG_HOME", config_dir().string()},
                   {"XDG_DESKTOP_DIR", desktop().string()}};
    auto const before = Clock::now();
    auto const result =
        testing::run_process({testing::quietpad_exe().string(), "--qtpd-native-host"}, options);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(testing::unframe(result.out),
              (std::vector<std::string>{R"({"error":"No watched folder configured","ok":false})"}));

    auto const last = capture::last_extension_message();
    ASSERT_TRUE(last);
    // The stored time has whole milliseconds while the clock may be finer. A message at 5.0009 s
    // is stored as 5.000 s, which is less than a start read at 5.0004 s, so the start is rounded
    // down too.
    EXPECT_GE(*last, std::chrono::floor<std::chrono::milliseconds>(before));
    EXPECT_LE(*last, Clock::now());
    EXPECT_EQ(capture::extension_status(Clock::now()), "connected");

    // A host that ends without a message records nothing new.
    std::filesystem::remove(app_data() / capture::kExtensionSeenFile);
    // Empty input ends the host at once, with exit code 0. The file had to go first, since the
    // time from the run above is recent enough to read as connected.
    options.input = "";
    auto const idle =
        testing::run_process({testing::quietpad_exe().string(), "--qtpd-native-host"}, options);
    ASSERT_EQ(idle.exit_code, 0) << idle.err;
    EXPECT_EQ(capture::extension_status(Clock::now()), "disconnected");
}

} // namespace
} // namespace quietpad
