#include "watcher/ignore_rule.h"

#include <gtest/gtest.h>
#include <string_view>

namespace quietpad {

TEST(IgnoreRule, Cases) {
    struct Case {
        std::string_view path;
        bool ignored;
    };
    constexpr Case kCases[] = {
        {"/home/u/app/src/app.ts", false},
        {"/home/u/app/node_modules/react/index.js", true},
        {"/home/u/app/target/debug/app", true},
        {"/home/u/app/dist/bundle.js", true},
        {"/home/u/app/.next/cache/x", true},
        {"/home/u/app/.git/objects/ab/cdef", true},
        {"/home/u/app/.git/objects", true},
        {"/home/u/app/.git/index", false},
        {"/home/u/app/.git/refs/heads/main", false},
        {"/home/u/app/.git", false},
        // A plain substring search, not a component match.
        {"/home/u/app/src/distance.ts", true},
        {"/home/u/app/distribution", true},
        {"/home/u/app/my.target.rs", true},
        {"/home/u/app/.nextrc", true},
        {"/home/u/app/.git/objectsx", true},
        {"/home/u/app/git/objects/x", false},
        {"/home/u/app/.git-objects", false},
        // The root's own part counts too.
        {"/home/u/targets/app/src/main.c", true},
        {"/srv/dist-tools/app/README.md", true},
        // Case matters.
        {"/home/u/app/Node_Modules/x", false},
        {"/home/u/app/DIST/x", false},
        // Ill-formed bytes are replaced before the search and neither hide nor make a word.
        {"/home/u/app/\xff/dist/x", true},
        {"/home/u/app/di\xffst/x", false},
        {"/home/u/app/\xfe\xff.ts", false},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(watcher::is_ignored_path(std::filesystem::path(c.path)), c.ignored);
    }
}

} // namespace quietpad
