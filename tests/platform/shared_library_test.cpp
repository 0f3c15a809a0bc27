// Libraries opened at run time: what a table of functions filled from one holds, and the
// loader's texts when the library or a function is missing.
#include "platform/shared_library.h"

#include <gtest/gtest.h>

namespace quietpad::platform {
namespace {

TEST(SharedLibrary, FillsATableAndNamesTheFirstMissingFunction) {
    auto const libc = open_library("libc.so.6");
    ASSERT_TRUE(libc) << libc.error();

    LibrarySymbols found(*libc);
    std::size_t (*length)(const char*) = nullptr;
    found.find("strlen", length);
    ASSERT_TRUE(found.complete()) << found.complete().error();
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("four"), 4u); // the pointer leads to the library's own function

    LibrarySymbols missing(*libc);
    void (*first)() = nullptr;
    void (*second)() = nullptr;
    missing.find("qtpd_no_such_function", first);
    missing.find("qtpd_nor_this_one", second);
    missing.find("strlen", length);
    auto const complete = missing.complete();
    ASSERT_FALSE(complete);
    EXPECT_EQ(first, nullptr);
    EXPECT_NE(complete.error().find("undefined symbol: qtpd_no_such_function"), std::string::npos)
        << complete.error();
    EXPECT_EQ(complete.error().find("qtpd_nor_this_one"), std::string::npos) << complete.error();
}

TEST(SharedLibrary, AMissingLibraryFailsWithTheLoadersText) {
    auto const library = open_library("libqtpd-no-such-library.so.0");
    ASSERT_FALSE(library);
    EXPECT_EQ(library.error(), "libqtpd-no-such-library.so.0: cannot open shared object file: No "
                               "such file or directory");
}

} // namespace
} // namespace quietpad::platform
