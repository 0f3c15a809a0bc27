/*
 * Checks how mcp::LineReader cuts a byte stream into lines when a line may hold at most 8 bytes.
 * Each input goes through a temporary file, because the reader works on a file descriptor. The
 * helper turns whatever the reader gives, oversize lines and errors included, into plain strings,
 * so that one table of cases can compare them all.
 */
#include "mcp/jsonrpc_io.h"
#include "platform/files.h"
#include "support/temp_home.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quietpad {
namespace {

constexpr const char* kOversize = "<oversize>";

// Every line the reader gives for `input` with a line limit of 8 bytes; oversize lines as
// kOversize.
std::vector<std::string> lines_of(const std::string& input) {
    auto const dir = testing::make_temp_dir("qtpd-mcp-io");
    auto const path = dir / "input";
    EXPECT_TRUE(platform::write_file(path, input));
    platform::UniqueFd const fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    mcp::LineReader reader(fd.get(), 8);
    std::vector<std::string> out;
    for (;;) {
        auto const line = reader.next();
        if (!line) {
            // A read error becomes an entry of the list, so the case fails with the message shown.
            out.push_back("error: " + line.error());
            break;
        }
        // An empty value inside a good result is the end of input. An empty line still has a
        // value, so "\n" gives one empty string and "" gives none.
        if (!*line)
            break;
        out.push_back((*line)->oversize ? kOversize : (*line)->text);
    }
    std::filesystem::remove_all(dir);
    return out;
}

TEST(LineReader, SplitsLinesAndRefusesLongOnesWithoutLosingTheNext) {
    // Longer than one read chunk, so the dropped bytes span several reads.
    std::string const huge(200 * 1024, 'x');
    struct Case {
        std::string name, input;
        std::vector<std::string> want;
    };
    const Case kCases[] = {
        {"two lines", "a\nbb\n", {"a", "bb"}},
        {"last line without newline", "a\nb", {"a", "b"}},
        {"CR LF endings", "a\r\nb\r\n", {"a", "b"}},
        {"empty line is a line", "\n", {""}},
        {"empty input", "", {}},
        {"exactly the limit", "12345678\n", {"12345678"}},
        {"the limit and a CR", "12345678\r\n", {"12345678"}},
        {"one past the limit", "123456789\nok\n", {kOversize, "ok"}},
        {"long line at the end without newline", "ok\n123456789", {"ok", kOversize}},
        {"long line across reads",
         "a\n" + huge + "\nok\n" + huge,
         {"a", kOversize, "ok", kOversize}},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lines_of(c.input), c.want);
    }
}

} // namespace
} // namespace quietpad
