// How often one capture of a tool mode opens the settings file, counted with strace on the real
// executable: a capture reads the settings once and hands that value down, so a change made to
// the file half way through never gives one capture two views of it.
#include "capture/native_host_fixture.h"
#include "platform/files.h"
#include "platform/json.h"
#include "support/process.h"
#include "support/temp_home.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>

namespace quietpad {
namespace {

namespace fs = std::filesystem;

class SettingsReadsTest : public testing::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        repo = home() / "work" / "api";
        fs::create_directories(repo);
        git({"init", "-q"});
        write(repo / "main.c", "int main(void) { return 0; }\n");
        git({"add", "main.c"});
        git({"-c", "user.name=Dev", "-c", "user.email=dev@example.com", "commit", "-q", "-m",
             "first"});
        write(repo / "main.c", "int main(void) { return 1; }\n");
        // The settings of a machine that has captured before: its data root and id are stored,
        // so no capture has to settle them. No model server: the entries are drafted plainly.
        write_config_text(Json{{"watchedFolders", Json::array({repo.string()})},
                               {"dataRoot", (home() / "data").string()},
                               {"machineId", "lap1"},
                               {"ai", {{"endpoint", ""}, {"model", ""}}}}
                              .dump(2));
    }

    void git(std::vector<std::string> args) const {
        args.insert(args.begin(), {"git", "-C", repo.string()});
        auto const result = testing::run_process(args);
        ASSERT_EQ(result.exit_code, 0) << result.err;
    }

    /// Runs the executable with `args` under strace in the repository; answers its result and
    /// how many times it opened the settings file.
    std::pair<testing::ProcessResult, int> traced(const std::vector<std::string>& args,
                                                  const std::string& input) const {
        fs::path const trace = home() / "trace.txt";
        std::vector<std::string> argv{"strace",
                                      "-f",
                                      "-qq",
                                      "-e",
                                      "trace=?open,openat",
                                      "-o",
                                      trace.string(),
                                      testing::quietpad_exe().string()};
        argv.insert(argv.end(), args.begin(), args.end());
        testing::ProcessOptions options;
        options.cwd = repo;
        options.input = input;
        options.env = {{"HOME", home().string()},
                       {"XDG_CONFIG_HOME", config_dir().string()},
                       {"XDG_DESKTOP_DIR", desktop().string()},
                       {"DISPLAY", ""},
                       {"WAYLAND_DISPLAY", ""}};
        // LeakSanitizer cannot work under ptrace; in the sanitized build the other checks still
        // run.
        char const* const asan = std::getenv("ASAN_OPTIONS");
        options.env["ASAN_OPTIONS"] =
            (asan && *asan ? std::string(asan) + ":" : std::string()) + "detect_leaks=0";
        options.deadline = std::chrono::seconds(60);
        auto const result = testing::run_process(argv, options);
        std::istringstream lines(read(trace));
        std::string const settings_file = "\"" + (app_data() / "config.json").string() + "\"";
        int opens = 0;
        for (std::string line; std::getline(lines, line);)
            opens += line.find(settings_file) != std::string::npos ? 1 : 0;
        return {result, opens};
    }

    /// The entry files written under the data root so far.
    std::size_t entry_files() const {
        std::size_t count = 0;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(home() / "data", ec), end; !ec && it != end;
             it.increment(ec))
            count += it->path().extension() == ".md" ? 1 : 0;
        return count;
    }

    fs::path repo;
};

TEST_F(SettingsReadsTest, EachCaptureOfAToolModeParsesTheSettingsOnce) {
    ASSERT_EQ(testing::run_process({"strace", "-qq", "-o", "/dev/null", "true"}).exit_code, 0)
        << "strace cannot trace here";
    struct Case {
        const char* kind;
        std::vector<std::string> args;
        std::string input;
        std::size_t entries; ///< entries the run writes
        int opens;           ///< opens of the settings file, all captures together
    };
    std::string const note = Json{{"note", "Uncaught TypeError"}}.dump();
    Case const cases[] = {
        {"shell error, command on standard input", {"--qtpd-shell-error-stdin", "2"}, "make", 1, 1},
        {"shell error, command as an argument", {"--qtpd-shell-error", "make", "2"}, "", 1, 1},
        // Each message the browser sends is a capture of its own.
        {"native host, one message", {"--qtpd-native-host"}, testing::frame(note), 1, 1},
        {"native host, two messages",
         {"--qtpd-native-host"},
         testing::frame(note) + testing::frame(note),
         2,
         2},
        // The board the commit may move a card on is found from the same reading.
        {"git commit hook", {"--qtpd-git-commit", repo.string()}, "", 1, 1},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.kind);
        std::size_t const before = entry_files();
        auto const [run, opens] = traced(c.args, c.input);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(entry_files() - before, c.entries);
        EXPECT_EQ(opens, c.opens);
    }
}

// The doctor's checks (model server, folders, hooks, agents, browsers, data root) share one
// reading of the settings as well; it exits 1 when a check fails, which is not the point here.
TEST_F(SettingsReadsTest, TheDoctorParsesTheSettingsOnce) {
    ASSERT_EQ(testing::run_process({"strace", "-qq", "-o", "/dev/null", "true"}).exit_code, 0)
        << "strace cannot trace here";
    auto const [run, opens] = traced({"--qtpd-doctor"}, "");
    EXPECT_NE(run.out.find("data root"), std::string::npos) << run.out << run.err;
    EXPECT_EQ(opens, 1);
}

} // namespace
} // namespace quietpad
