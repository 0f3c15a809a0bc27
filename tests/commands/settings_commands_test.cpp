/*
 * Exercises the settings commands inside a temporary home folder. The switches go through the
 * dispatcher with JSON arguments and answers, while the folder settings are called directly as C++
 * functions. State passes between steps through the config file: a test may seed it with
 * write_config, run a command, then look at the outcome through a getter, read_config or the raw
 * bytes. Seeding has to come before the command, because moving the data root starts from the root
 * stored there.
 */
#include "commands/dispatcher.h"
#include "commands/settings_commands.h"
#include "storage/config.h"
#include "support/temp_home.h"

#include <unistd.h>

namespace quietpad {

namespace fs = std::filesystem;

class SettingsCommandsTest : public testing::TempHome {
protected:
    // The page's command: its answer, or its error text.
    OrderedJson call(std::string_view name, OrderedJson args = OrderedJson::object()) {
        // The default empty object serves the getters, which take no arguments. A failure becomes
        // a JSON string, so a failing setter is caught by the is_null() checks and a failing
        // getter shows its error text in the comparison.
        auto const answer = dispatcher.call(name, std::move(args));
        if (!answer)
            return OrderedJson(answer.error());
        return *answer;
    }
    // Must stay above dispatcher: members are built in declaration order, and the dispatcher is
    // constructed from window.
    state::Application window;
    commands::Dispatcher dispatcher{window};
};

TEST_F(SettingsCommandsTest, DefaultsAndRoundTrips) {
    EXPECT_EQ(call("get_run_in_background"), true);
    EXPECT_EQ(call("get_manual_trigger"), true);
    EXPECT_EQ(call("get_agent_capture_source"), "none");
    EXPECT_EQ(call("is_git_hook_enabled"), false);
    EXPECT_EQ(commands::get_output_folder(), std::nullopt);

    EXPECT_TRUE(call("set_run_in_background", {{"enabled", false}}).is_null());
    EXPECT_TRUE(call("set_agent_capture_source", {{"source", "claude-code"}}).is_null());
    EXPECT_EQ(call("get_run_in_background"), false);
    EXPECT_EQ(call("get_agent_capture_source"), "claude-code");
    // Neither setter above names this switch, so it must still give its default.
    EXPECT_EQ(call("get_manual_trigger"), true);
}

TEST_F(SettingsCommandsTest, ManualTriggerIsStoredUnderItsOwnKey) {
    // The seed is the opposite of the default true, so a setter that rewrote the file from
    // defaults would show up below.
    ASSERT_TRUE(storage::write_config(Json{{"runInBackground", false}}));
    EXPECT_TRUE(call("set_manual_trigger", {{"enabled", false}}).is_null());
    EXPECT_EQ(call("get_manual_trigger"), false);
    // The other settings stay as they were, and the file carries the key by its own name.
    EXPECT_EQ(storage::read_config(),
              Json::parse(R"({"runInBackground": false, "manualTrigger": false})"));
    EXPECT_EQ(call("get_run_in_background"), false);

    EXPECT_TRUE(call("set_manual_trigger", {{"enabled", true}}).is_null());
    EXPECT_EQ(call("get_manual_trigger"), true);
}

TEST_F(SettingsCommandsTest, GetDataRootCreatesTheDefaultOnce) {
    auto const root = commands::get_data_root();
    ASSERT_TRUE(root) << root.error();
    EXPECT_EQ(*root, default_root().string());
    EXPECT_EQ(commands::get_data_root().value(), *root);
}

TEST_F(SettingsCommandsTest, SetDataRootMovesProjectsAndAllowsTheFolder) {
    auto const old_root = home() / "old", target = home() / "new";
    ASSERT_TRUE(storage::write_config(Json{{"dataRoot", old_root.string()}}));
    write(old_root / "api" / "2026-01-01" / "session-01" / "entry-001-x.md", "x");
    write(old_root / "web" / "tasks.json", "[]");
    write(target / "web" / "tasks.json", "[{}]"); // taken: web stays behind
    fs::create_directories(home() / "link-parent");
    fs::create_symlink(target, home() / "link-parent" / "link");

    std::vector<fs::path> allowed;
    state::AppContext app;
    app.allow_readable_folder = [&](const fs::path& p) { allowed.push_back(p); };
    // Told once the new root is in place, so whatever follows the root finds it there.
    std::vector<std::string> roots_when_told;
    app.data_root_changed = [&] { roots_when_told.push_back(commands::get_data_root().value()); };
    // The path home/link-parent/link resolves to home/new, and that resolved path is what gets
    // stored and handed to allow_readable_folder.
    ASSERT_TRUE(commands::set_data_root(app, (home() / "link-parent" / "link").string()));
    EXPECT_EQ(roots_when_told, std::vector<std::string>{target.string()});

    EXPECT_EQ(commands::get_data_root().value(), target.string());
    EXPECT_TRUE(fs::exists(target / "api" / "2026-01-01" / "session-01" / "entry-001-x.md"));
    EXPECT_EQ(read(target / "web" / "tasks.json"), "[{}]");
    EXPECT_EQ(read(old_root / "web" / "tasks.json"), "[]");
    EXPECT_EQ(allowed, std::vector<fs::path>{target});

    // Setting the same root again moves nothing and succeeds.
    ASSERT_TRUE(commands::set_data_root(app, target.string()));
    EXPECT_TRUE(fs::exists(target / "api"));
}

TEST_F(SettingsCommandsTest, ChosenFoldersMustBeDirectories) {
    auto const file = write(home() / "file.txt", "x");
    ASSERT_TRUE(storage::write_config(Json{{"dataRoot", (home() / "data").string()}}));
    auto const before = read(app_data() / "config.json");

    // The unary plus turns each captureless lambda into a plain function pointer. Without it the
    // two closures have different types and the braced list cannot be deduced.
    for (auto set : {+[](const std::string& p) { return commands::set_data_root({}, p); },
                     +[](const std::string& p) { return commands::set_output_folder(p); }}) {
        auto not_dir = set(file.string());
        ASSERT_FALSE(not_dir);
        EXPECT_EQ(not_dir.error(), "Selected path is not a directory");
        auto missing = set((home() / "missing").string());
        ASSERT_FALSE(missing);
        EXPECT_EQ(missing.error(), "Cannot access folder: No such file or directory");
    }
    // Comparing bytes shows that the four refused calls did not even rewrite the file with equal
    // content.
    EXPECT_EQ(read(app_data() / "config.json"), before);
}

TEST_F(SettingsCommandsTest, OutputFolderIsStoredCanonical) {
    fs::create_directories(home() / "docs" / "out");
    ASSERT_TRUE(commands::set_output_folder((home() / "docs" / ".." / "docs" / "out").string()));
    EXPECT_EQ(commands::get_output_folder(), (home() / "docs" / "out").string());
    // The stored setting is not cleared here; the getter itself must notice that the folder is
    // gone.
    fs::remove(home() / "docs" / "out");
    EXPECT_EQ(commands::get_output_folder(), std::nullopt);
}

} // namespace quietpad
