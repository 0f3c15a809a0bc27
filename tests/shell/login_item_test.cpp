/*
 * Checks how a program path is quoted for a desktop entry's Exec line, and how the login item is
 * switched on and off. The login item tests work on real files under a temporary home: they call
 * set_login_item, then compare what login_item_enabled answers with the files left in the
 * autostart folder. Some place files there first, to start from an older entry or to make the
 * switch fail.
 */
#include "platform/login_item.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace quietpad::platform {
namespace {

TEST(DesktopExecQuote, Cases) {
    struct Case {
        std::string_view in, want;
    };
    // Two layers of escaping add up. Quoting puts a backslash before $, a double quote or a
    // backslash, and the entry file's string format doubles each backslash again. So $ gets two
    // backslashes in front, and one backslash becomes four. A percent sign is doubled because a
    // single one starts a field code.
    constexpr Case kCases[] = {
        {"/usr/bin/quietpad", "/usr/bin/quietpad"},
        {"/opt/My Apps/quietpad", "\"/opt/My Apps/quietpad\""},
        {"/opt/a$b/quietpad", "\"/opt/a\\\\$b/quietpad\""},
        {"/opt/a\"b/quietpad", "\"/opt/a\\\\\"b/quietpad\""},
        {"/opt/100%/quietpad", "\"/opt/100%%/quietpad\""},
        {"/opt/back\\slash", "\"/opt/back\\\\\\\\slash\""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(desktop_exec_quote(std::string(c.in)), c.want);
    }
}

class LoginItem : public quietpad::testing::TempHome {
protected:
    std::filesystem::path entry() const {
        return config_dir() / "autostart" / "com.quietpad.Quietpad.desktop";
    }
    /// The entry's name before it took the application's id.
    std::filesystem::path legacy_entry() const {
        return config_dir() / "autostart" / "quietpad.desktop";
    }
};

TEST_F(LoginItem, OnWritesTheAutostartEntryAndOffRemovesIt) {
    EXPECT_FALSE(login_item_enabled());
    ASSERT_TRUE(set_login_item(false, "/opt/q/quietpad")) << "off while off is no error";

    ASSERT_TRUE(set_login_item(true, "/opt/My Apps/quietpad"));
    EXPECT_TRUE(login_item_enabled());
    // The whole text is compared, so a changed key, order or line end fails here.
    EXPECT_EQ(read(entry()), "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Quietpad\n"
                             "Comment=A developer's log that writes itself\n"
                             "Exec=\"/opt/My Apps/quietpad\"\n"
                             "Icon=com.quietpad.Quietpad\n"
                             "Terminal=false\n"
                             "X-GNOME-Autostart-enabled=true\n");

    ASSERT_TRUE(set_login_item(false, "/opt/My Apps/quietpad"));
    EXPECT_FALSE(login_item_enabled());
    EXPECT_FALSE(std::filesystem::exists(entry()));
}

// An entry written by an earlier version counts as on, and switching either way leaves only the
// entry under the application's id (on) or none (off).
TEST_F(LoginItem, AnEarlierVersionsEntryIsTakenOver) {
    struct Case {
        const char* name;
        bool legacy, current, switch_to;
    };
    constexpr Case kCases[] = {
        {"earlier entry, switched on", true, false, true},
        {"earlier entry, switched off", true, false, false},
        {"both entries, switched on", true, true, true},
        {"both entries, switched off", true, true, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.legacy)
            write(legacy_entry(), "[Desktop Entry]\nType=Application\nExec=/old/quietpad\n");
        if (c.current)
            write(entry(), "[Desktop Entry]\nType=Application\nExec=/old/quietpad\n");
        EXPECT_TRUE(login_item_enabled());

        ASSERT_TRUE(set_login_item(c.switch_to, "/usr/bin/quietpad"));
        EXPECT_EQ(login_item_enabled(), c.switch_to);
        EXPECT_FALSE(std::filesystem::exists(legacy_entry()));
        EXPECT_EQ(std::filesystem::exists(entry()), c.switch_to);
        if (c.switch_to) {
            // The line breaks on both sides make this match the complete line, so a quoted path or
            // extra arguments would not pass.
            EXPECT_NE(read(entry()).find("\nExec=/usr/bin/quietpad\n"), std::string::npos);
        }
        // The cases share one home, so the entry goes before the next case starts. Removing a file
        // that is already gone is no error.
        std::filesystem::remove(entry());
    }
}

TEST_F(LoginItem, FailsWithTheSystemsTextWhenTheFolderCannotBeMade) {
    // A plain file in the folder's place makes creating the folder fail for every user, root
    // included, which missing permissions would not.
    write(config_dir() / "autostart", "a file where the folder belongs");
    auto on = set_login_item(true, "/opt/q/quietpad");
    ASSERT_FALSE(on);
    EXPECT_FALSE(on.error().empty());
    EXPECT_FALSE(login_item_enabled());
}

} // namespace
} // namespace quietpad::platform
