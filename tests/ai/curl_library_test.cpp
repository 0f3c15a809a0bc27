/*
 * Checks that libcurl is loaded by name at run time and that a failed load is reported without
 * stopping a capture. The first test opens libraries directly and looks at the function pointers
 * or the error text. The second runs the real program in a child process with a library name that
 * cannot be loaded, then reads the entry it wrote. Together they follow the loader's message from
 * its source to the entry's summary.
 */
#include "ai/curl_library.h"
#include "ai_fixture.h"
#include "storage/entry_file.h"
#include "support/process.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace quietpad {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCannotLoad = "Cannot load the HTTP client library ";

TEST(OpenCurlLibrary, LoadsLibcurlAndNamesWhatIsMissingOtherwise) {
    struct Case {
        const char* name;
        std::string_view reason; ///< part of the loader's text; empty when the load succeeds
    };
    constexpr Case kCases[] = {
        {ai::kCurlLibraryName, ""},
        {"libqtpd-no-such-library.so.0", "cannot open shared object file"},
        // A library that loads but is not libcurl: the first missing function is named.
        {"libc.so.6", "undefined symbol: curl_global_init"},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.name);
        auto const lib = ai::open_curl_library(c.name);
        if (c.reason.empty()) {
            ASSERT_TRUE(lib) << lib.error();
            // The pointers lead to callable functions of the library.
            EXPECT_STREQ(lib->easy_strerror(CURLE_OK), "No error");
            EXPECT_STREQ(lib->url_strerror(CURLUE_OK), "No error");
            continue;
        }
        ASSERT_FALSE(lib);
        // The error is a fixed prefix, the library name, a colon and then the dynamic loader's own
        // words. Those are searched for a fragment, since the loader may add more around it.
        EXPECT_TRUE(lib.error().starts_with(std::string(kCannotLoad) + c.name + ": "))
            << lib.error();
        EXPECT_NE(lib.error().find(c.reason), std::string::npos) << lib.error();
    }
}

class MissingCurlLibraryTest : public testing::AiTest {};

// A process whose HTTP client library cannot be loaded starts and captures as before: the model
// call fails with the loader's text, and the entry keeps the note as a plain draft.
TEST_F(MissingCurlLibraryTest, ACaptureStillWritesItsEntryWithTheLoadErrorInIt) {
    auto const project = home() / "code" / "api";
    // The folder serves as the child's working directory and is listed as watched, so it must
    // exist before the process starts.
    fs::create_directories(project);
    write_config_text(nlohmann::json{{"watchedFolders", {project.string()}},
                                     {"ai",
                                      {{"endpoint", server.base_url()},
                                       {"model", "m"},
                                       {"visionEndpoint", ""},
                                       {"visionModel", ""}}}}
                          .dump());
    // A usable reply is ready on purpose: had the client worked, the entry would carry the title
    // "t".
    server.set_reply(testing::FakeReply::content(R"({"tag":"ui","title":"t","summary":"s"})"));

    testing::ProcessOptions options;
    options.cwd = project;
    // The child gets the temporary home and settings through its environment, along with the bad
    // library name, so the test process keeps its own working libcurl.
    options.env = {{"HOME", home().string()},
                   {"XDG_CONFIG_HOME", config_dir().string()},
                   {"XDG_DESKTOP_DIR", desktop().string()},
                   {"GIT_CONFIG_NOSYSTEM", "1"},
                   {ai::kCurlLibraryVariable, "libqtpd-no-such-library.so.0"}};
    auto const run = testing::run_process(
        {testing::quietpad_exe().string(), "--qtpd-shell-error", "make", "2"}, options);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The load failure belongs in the entry, so nothing may appear on the error stream.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(server.request_count(), 0u);

    std::vector<storage::SessionEntry> written;
    // With ec passed in, a missing folder gives an empty walk and no exception, and the count
    // below reports the failure.
    std::error_code ec;
    for (auto const& item : fs::recursive_directory_iterator(default_root() / "api", ec)) {
        auto const name = item.path().filename().string();
        if (name.starts_with("entry-") && name.ends_with(".md"))
            written.push_back(storage::parse_entry(read(item.path()), item.path()));
    }
    // Has to be a fatal assertion, because the lines below index the first element.
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].title, "shell command failed (exit 2): make");
    std::string const summary = written[0].summary;
    EXPECT_TRUE(summary.starts_with("shell command failed (exit 2): make\n\n")) << summary;
    EXPECT_NE(summary.find("\n\nDrafted without the model: " + std::string(kCannotLoad) +
                           "libqtpd-no-such-library.so.0: "),
              std::string::npos)
        << summary;
}

} // namespace
} // namespace quietpad
