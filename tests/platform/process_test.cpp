#include "platform/files.h"
#include "platform/process.h"
#include "support/temp_home.h"

#include <chrono>
#include <thread>

namespace quietpad {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ProcessTest = testing::TempHome;

/// True once the process whose id the file holds has ended (gone, or a zombie waiting for its
/// reaper).
bool ended(const fs::path& pid_file) {
    auto const pid = platform::read_file(pid_file);
    if (!pid || pid->empty())
        return false;
    auto const stat = platform::read_file("/proc/" + pid->substr(0, pid->find('\n')) + "/stat");
    if (!stat)
        return true;
    auto const state = stat->find(") ");
    return state != std::string::npos && stat->compare(state + 2, 1, "Z") == 0;
}

bool wait_until(const std::function<bool()>& done) {
    auto const until = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

TEST_F(ProcessTest, AProcessEndingInTimeGivesItsOutputAndStatus) {
    for (std::optional<std::chrono::milliseconds> limit :
         {std::optional(20000ms), std::optional<std::chrono::milliseconds>()}) {
        SCOPED_TRACE(limit ? "with a limit" : "without a limit");
        auto const done =
            platform::run_process("sh", {"-c", "printf 'a b'; exit 3"}, home(), limit);
        ASSERT_TRUE(done) << done.error();
        EXPECT_EQ(done->out, "a b");
        EXPECT_EQ(done->status, 3);
        EXPECT_FALSE(done->timed_out);
    }
}

// Past the limit the program is killed with everything it started, whether it still writes its
// output or has closed it and only goes on running.
TEST_F(ProcessTest, PastTheLimitTheWholeProcessGroupIsKilled) {
    auto const pid_file = home() / "child.pid";
    struct Case {
        std::string name, script;
    };
    Case const cases[] = {
        {"output open", "printf early; sleep 600 & echo $! > '" + pid_file.string() + "'; wait"},
        {"output closed", "exec >&-; sleep 600 & echo $! > '" + pid_file.string() + "'; wait"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(pid_file);
        auto const stuck = platform::run_process("sh", {"-c", c.script}, home(), 300ms);
        ASSERT_TRUE(stuck) << stuck.error();
        EXPECT_TRUE(stuck->timed_out);
        EXPECT_EQ(stuck->status, -1);
        if (c.name == "output open") {
            EXPECT_EQ(stuck->out, "early");
        }
        EXPECT_TRUE(wait_until([&] { return ended(pid_file); })) << "the child's child lives on";
    }
}

} // namespace
} // namespace quietpad
