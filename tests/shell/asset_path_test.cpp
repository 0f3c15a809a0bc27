/*
 * Checks how a requested path becomes a file to serve: percent-decoding first, then resolution
 * against a list of allowed folders. The decoding cases are plain text and touch no files. The
 * resolution tests run on a temporary tree with one file that may be served, surrounded by outside
 * files, a look-alike name and links that lead out. The tree is built anew for each of those tests
 * and removed afterwards.
 */
#include "shell/asset_path.h"
#include "support/temp_home.h"

#include <fstream>
#include <gtest/gtest.h>

namespace quietpad::shell {
namespace {

namespace fs = std::filesystem;

TEST(PercentDecode, Cases) {
    struct Case {
        std::string_view in;
        std::optional<std::string> want;
    };
    // Hex digits count in either case, and a cut-off escape, a non-hex digit or an encoded NUL
    // gives no result at all. Decoding leaves ".." in place, so where a path leads has to be
    // judged on the decoded text.
    const Case kCases[] = {
        {"/a/b.png", "/a/b.png"},
        {"%2Fa%2fb%20c.png", "/a/b c.png"},
        {"..%2F..%2Fetc", "../../etc"},
        {"%C3%BC", "\xC3\xBC"},
        {"%", std::nullopt},
        {"%2", std::nullopt},
        {"%zz", std::nullopt},
        {"a%00b", std::nullopt},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(percent_decode(c.in), c.want);
    }
}

class ResolveAssetPath : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = quietpad::testing::make_temp_dir("qtpd-asset-");
        m_allowed = m_dir / "allowed";
        fs::create_directories(m_allowed / "proj" / "2026-01-02");
        fs::create_directories(m_dir / "outside");
        write(m_allowed / "proj" / "2026-01-02" / "shot 1.png");
        write(m_dir / "outside" / "secret.png");
        // Its path begins with the same characters as the allowed folder's, so a plain prefix
        // comparison would let it through.
        write(m_dir / "allowed-sibling.png");
        // Both links lie inside the allowed folder but point outside it, so only a check on the
        // resolved target can refuse them.
        fs::create_symlink(m_dir / "outside" / "secret.png", m_allowed / "link.png");
        fs::create_symlink(m_dir / "outside", m_allowed / "linked-folder");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The parent folder must already exist: an ofstream creates no folders, and a failed open goes
    // unnoticed here.
    static void write(const fs::path& path) { std::ofstream(path) << "png"; }

    fs::path m_dir, m_allowed;
};

TEST_F(ResolveAssetPath, ServesOnlyFilesInsideAllowedFolders) {
    const std::string root = m_allowed.string();
    const std::string outside = (m_dir / "outside").string();
    struct Case {
        std::string request;
        std::string want; // "ok", or the error text
    };
    // Only a missing file inside the allowed folder is "not found"; the other refusals are
    // "forbidden", including a folder and a relative path. `root` starts with a slash, so the
    // first request starts with two. The third drops that slash with substr(1) because its %2F
    // supplies it.
    const Case kCases[] = {
        {"/" + root + "/proj/2026-01-02/shot%201.png", "ok"},
        {root + "/proj/2026-01-02/shot 1.png", "ok"},
        {"/%2F" + root.substr(1) + "%2Fproj%2F2026-01-02%2Fshot%201.png", "ok"},
        {root + "/proj/../proj/2026-01-02/shot 1.png", "ok"},
        {root + "/proj/2026-01-02/missing.png", kAssetNotFound},
        {root + "/../outside/secret.png", kAssetForbidden},
        {root + "/..%2Foutside%2Fsecret.png", kAssetForbidden},
        {root + "/%2E%2E/outside/secret.png", kAssetForbidden},
        {root + "%2F..%2F..%2F..%2F..%2F..%2F..%2Fetc%2Fpasswd", kAssetForbidden},
        {root + "/link.png", kAssetForbidden},
        {root + "/linked-folder/secret.png", kAssetForbidden},
        {root + "-sibling.png", kAssetForbidden},
        {outside + "/secret.png", kAssetForbidden},
        {root + "/proj", kAssetForbidden},
        {"relative/shot.png", kAssetForbidden},
        {root + "/proj%00.png", kAssetForbidden},
        {"/etc/passwd", kAssetForbidden},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.request);
        auto got = resolve_asset_path(c.request, {m_allowed});
        if (c.want == "ok") {
            ASSERT_TRUE(got) << got.error();
            // The expected path is made canonical too, since the temporary folder may itself lie
            // behind a link.
            EXPECT_EQ(*got, fs::canonical(m_allowed / "proj" / "2026-01-02" / "shot 1.png"));
        } else {
            ASSERT_FALSE(got) << *got;
            EXPECT_EQ(got.error(), c.want);
        }
    }
}

TEST_F(ResolveAssetPath, AllowedFoldersAreCanonicalisedAndMayBeMissing) {
    fs::create_symlink(m_allowed, m_dir / "root-link");
    // The request uses the real path while the allowed folder is given as a link, so they match
    // only once both are resolved. The missing folder ahead of it is passed over.
    auto via_link = resolve_asset_path((m_allowed / "proj/2026-01-02/shot 1.png").string(),
                                       {m_dir / "missing", m_dir / "root-link"});
    ASSERT_TRUE(via_link) << via_link.error();
    auto nothing_allowed = resolve_asset_path((m_allowed / "proj/2026-01-02/shot 1.png").string(),
                                              {m_dir / "missing"});
    ASSERT_FALSE(nothing_allowed);
    // The file exists, yet with no usable allowed folder the answer is "forbidden", not "not
    // found".
    EXPECT_EQ(nothing_allowed.error(), kAssetForbidden);
}

} // namespace
} // namespace quietpad::shell
