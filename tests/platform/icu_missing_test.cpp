// Built with an ICU library name that does not exist, to show what lower-casing does when ICU
// cannot be loaded: ASCII text is still mapped, other text fails with a plain reason.
#include "platform/text.h"

#include <gtest/gtest.h>

namespace quietpad::platform {

TEST(TextWithoutIcu, AsciiStillLowersAndOtherTextFailsWithTheReason) {
    EXPECT_EQ(to_lower("Plain ASCII"), "plain ascii");
    for (int attempt = 0; attempt < 2; ++attempt) { // the failure is remembered, not retried
        auto const lower = to_lower("\xC3\x89T\xC3\x89");
        ASSERT_FALSE(lower);
        EXPECT_EQ(lower.error(), "Unicode case mapping is unavailable: libicuuc-missing.so.0: "
                                 "cannot open shared object file: No such file or directory");
    }
}

} // namespace quietpad::platform
