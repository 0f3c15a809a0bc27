/*
 * Drives the config store through a real config.json in a temporary home: the tests write raw text
 * or call a write function, then check the settings getters, read_config or the bytes on disk.
 * Reading is forgiving, so a missing or unusable file yields the defaults. A write takes the
 * current object, changes one member and puts the whole object back, which makes read, change and
 * write one critical section between processes.
 */
#include "storage/config.h"
#include "storage/projects.h"
#include "storage/settings.h"
#include "support/process.h"
#include "support/temp_home.h"

#include <gmock/gmock.h>

namespace quietpad {

using ConfigTest = testing::TempHome;

TEST_F(ConfigTest, MissingOrBrokenFileGivesDefaults) {
    struct Case {
        const char* name;
        std::optional<std::string> file;
    };
    const Case kCases[] = {
        {"missing", std::nullopt},
        {"not json", "{oops"},
        {"json but not an object", "[1, 2]"},
        {"wrong types", R"({"runInBackground": "false", "gitHookEnabled": 1,
                           "agentCaptureSource": 3, "outputFolder": true,
                           "manualTrigger": 0})"},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case must start without the previous case's file. std::filesystem::remove only
        // returns false when nothing is there, so the first round passes too.
        std::filesystem::remove(app_data() / "config.json");
        if (c.file)
            write_config_text(*c.file);
        // Converted instead of rejected, the values of the "wrong types" case would give other
        // answers: 0 would turn manual_trigger off and 1 would turn git_hook_enabled on. A value
        // of the wrong type counts as absent.
        EXPECT_TRUE(storage::settings::run_in_background());
        EXPECT_TRUE(storage::settings::manual_trigger());
        EXPECT_FALSE(storage::settings::git_hook_enabled());
        EXPECT_EQ(storage::settings::agent_capture_source(), "none");
        EXPECT_EQ(storage::settings::output_folder(), std::nullopt);
    }
}

TEST_F(ConfigTest, FileNestedTooDeeplyReadsAsNotJson) {
    // Written back pretty, 100 000 levels would overflow the stack and take gigabytes of indent.
    struct Case {
        int arrays;
        bool readable;
    };
    int const limit = storage::kMaxConfigDepth;
    // The object around the arrays is a level of its own: limit - 1 arrays make exactly limit
    // levels and still read, limit arrays make one level too many.
    for (auto const c : {Case{limit - 1, true}, Case{limit, false}, Case{100000, false}}) {
        SCOPED_TRACE(c.arrays);
        std::string const deep = std::string(static_cast<std::size_t>(c.arrays), '[') +
                                 std::string(static_cast<std::size_t>(c.arrays), ']');
        write_config_text(R"({"agentCaptureSource": "codex", "deep": )" + deep + "}");
        // Too much depth costs the whole file, not just the deep member: agentCaptureSource stands
        // before it and is still lost.
        EXPECT_EQ(storage::settings::agent_capture_source(), c.readable ? "codex" : "none");
    }
    // The last round left the file with 100000 levels on disk. The write treats it as an empty
    // config, so only the new member remains.
    ASSERT_TRUE(storage::write_config_bool("runInBackground", false));
    EXPECT_EQ(storage::read_config(), Json::parse(R"({"runInBackground": false})"));
}

TEST_F(ConfigTest, WritesSortedPrettyJsonWithoutFinalNewline) {
    ASSERT_TRUE(storage::write_config_string("zeta", "z"));
    ASSERT_TRUE(storage::write_config_bool("alpha", false));
    ASSERT_TRUE(storage::write_config_u64("Mid", 42));
    // The keys were added in another order. Sorting goes by bytes, so the capital M of "Mid" comes
    // before "alpha".
    EXPECT_EQ(read(app_data() / "config.json"),
              "{\n  \"Mid\": 42,\n  \"alpha\": false,\n  \"zeta\": \"z\"\n}");
}

TEST_F(ConfigTest, ChangeKeepsUnknownMembersAndReplacesOnlyOne) {
    write_config_text(R"({"custom": {"nested": [1, 2]}, "agentCaptureSource": "codex"})");
    ASSERT_TRUE(storage::write_config_string("agentCaptureSource", "mystery-agent"));
    // The getter hands out a stored string as it is, without matching it against known agents.
    EXPECT_EQ(storage::settings::agent_capture_source(), "mystery-agent");
    auto const config = storage::read_config();
    EXPECT_EQ(config["custom"]["nested"], Json::parse("[1, 2]"));
}

TEST_F(ConfigTest, NonObjectFileIsReplacedByObjectHoldingTheChange) {
    write_config_text("\"just a string\"");
    ASSERT_TRUE(storage::write_config_bool("runInBackground", false));
    EXPECT_EQ(storage::read_config(), Json::parse(R"({"runInBackground": false})"));
}

TEST_F(ConfigTest, RewriteLeavesNoTemporaryFiles) {
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(storage::write_config_u64("n", static_cast<std::uint64_t>(i)));
    std::vector<std::string> names;
    for (auto const& item : std::filesystem::directory_iterator(app_data()))
        names.push_back(item.path().filename().string());
    // The lock file stays after a write. A leftover from one of the five rewrites would show up as
    // a third name.
    EXPECT_THAT(names, ::testing::UnorderedElementsAre("config.json", "config.json.lock"));
}

TEST_F(ConfigTest, ConcurrentWritersInManyProcessesLoseNoKey) {
    write_config_text(R"({"keep": "me"})");
    std::vector<testing::Child> writers;
    testing::ProcessOptions options;
    // The children must resolve the same config directory as this process, or their keys would
    // land in another file.
    options.env = {{"HOME", home().string()}, {"XDG_CONFIG_HOME", config_dir().string()}};
    for (int i = 0; i < 20; ++i)
        writers.emplace_back(std::vector<std::string>{testing::store_writer_exe().string(),
                                                      "config", "key" + std::to_string(i),
                                                      "value" + std::to_string(i)},
                             options);
    for (auto& writer : writers) {
        auto const result = writer.wait();
        EXPECT_EQ(result.exit_code, 0) << result.err;
    }
    auto const config = storage::read_config();
    // Twenty new keys and "keep" make 21. Two writers starting from the same old object would each
    // put it back without the other's key, and the size would fall short.
    EXPECT_EQ(config.size(), 21u);
    EXPECT_EQ(config["keep"], "me");
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(config["key" + std::to_string(i)], "value" + std::to_string(i));
}

TEST_F(ConfigTest, OutputFolderMustStillBeADirectory) {
    auto const folder = home() / "out";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(storage::write_config_string("outputFolder", folder.string()));
    EXPECT_EQ(storage::settings::output_folder(), folder);
    std::filesystem::remove(folder);
    // The config still holds the path; the getter looks at the disk on each call.
    EXPECT_EQ(storage::settings::output_folder(), std::nullopt);
}

} // namespace quietpad
