/*
 * Compares the tray icon's idle and watching pixels, four bytes each with alpha first: the alpha
 * must match everywhere, and each look has one flat colour.
 */
#include "tray/icon.h"

#include <gtest/gtest.h>

namespace quietpad::tray {
namespace {

TEST(TrayIcon, GreyWhileIdleRedWhileWatchingSameFigure) {
    auto idle = icon_argb(false);
    auto watching = icon_argb(true);
    ASSERT_EQ(idle.size(), std::size_t(kIconSize * kIconSize * 4));
    ASSERT_EQ(watching.size(), idle.size());
    int opaque = 0, transparent = 0;
    for (std::size_t i = 0; i < idle.size(); i += 4) {
        SCOPED_TRACE(i / 4);
        ASSERT_EQ(idle[i], watching[i]) << "both looks share one outline";
        // Colour is not checked where nothing shows. Partly transparent pixels join neither count
        // but still need the full, unscaled colour.
        if (idle[i] == 0) {
            ++transparent;
            continue;
        }
        if (idle[i] == 255)
            ++opaque;
        EXPECT_EQ((std::vector<int>{idle[i + 1], idle[i + 2], idle[i + 3]}),
                  (std::vector<int>{138, 138, 138}));
        EXPECT_EQ((std::vector<int>{watching[i + 1], watching[i + 2], watching[i + 3]}),
                  (std::vector<int>{239, 35, 60}));
    }
    // Rules out a blank or completely filled icon.
    EXPECT_GT(opaque, 100);
    EXPECT_GT(transparent, 300);
}

} // namespace
} // namespace quietpad::tray
