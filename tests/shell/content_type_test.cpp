/*
 * Runs content_type_for over a table of paths, where the extension decides the type whatever its
 * case, and anything else counts as application/octet-stream.
 */
#include "shell/content_type.h"

#include <gtest/gtest.h>

namespace quietpad::shell {
namespace {

TEST(ContentType, ByExtension) {
    struct Case {
        std::string_view path, want;
    };
    // "/a/.png" has only a leading dot and "/a.b/noextension" a dot in its folder, so neither has
    // an extension.
    constexpr Case kCases[] = {
        {"/index.html", "text/html; charset=utf-8"},
        {"/assets/index-B2Js.js", "text/javascript; charset=utf-8"},
        {"/assets/index.CSS", "text/css; charset=utf-8"},
        {"/a/shot.PNG", "image/png"},
        {"/a/shot.jpeg", "image/jpeg"},
        {"/a/logo.svg", "image/svg+xml"},
        {"/a/.png", "application/octet-stream"},
        {"/a.b/noextension", "application/octet-stream"},
        {"/a/archive.tar.gz", "application/octet-stream"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(content_type_for(c.path), c.want);
    }
}

} // namespace
} // namespace quietpad::shell
