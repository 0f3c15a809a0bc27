#include "platform/login_item.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace quietpad::platform {
namespace {

TEST(DesktopExecQuote, Cases) {
    struct Case {
        std::string_view in, want;
    };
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

class LoginItem : public quietpad::testing::TempHome {};

TEST_F(LoginItem, OnWritesTheAutostartEntryAndOffRemovesIt) {
    const auto entry = config_dir() / "autostart" / "quietpad.desktop";
    EXPECT_FALSE(login_item_enabled());
    ASSERT_TRUE(set_login_item(false, "/opt/q/quietpad")) << "off while off is no error";

    ASSERT_TRUE(set_login_item(true, "/opt/My Apps/quietpad"));
    EXPECT_TRUE(login_item_enabled());
    EXPECT_EQ(read(entry), "[Desktop Entry]\n"
                           "Type=Application\n"
                           "Name=Quietpad\n"
                           "Comment=A developer's log that writes itself\n"
                           "Exec=\"/opt/My Apps/quietpad\"\n"
                           "Icon=quietpad\n"
                           "Terminal=false\n"
                           "X-GNOME-Autostart-enabled=true\n");

    ASSERT_TRUE(set_login_item(false, "/opt/My Apps/quietpad"));
    EXPECT_FALSE(login_item_enabled());
    EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST_F(LoginItem, FailsWithTheSystemsTextWhenTheFolderCannotBeMade) {
    write(config_dir() / "autostart", "a file where the folder belongs");
    auto on = set_login_item(true, "/opt/q/quietpad");
    ASSERT_FALSE(on);
    EXPECT_FALSE(on.error().empty());
    EXPECT_FALSE(login_item_enabled());
}

} // namespace
} // namespace quietpad::platform
