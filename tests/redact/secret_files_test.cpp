// Files kept out of diffs: by their names, and by a repository's .quietpadignore.

#include "redact/secret_files.h"

#include <gtest/gtest.h>

namespace quietpad::redact {
namespace {

TEST(SecretFilesTest, NamesThatMarkSecrets) {
    struct Case {
        const char* path;
        bool secret;
    };
    const Case cases[] = {
        {".env", true},
        {"api/.env.production", true},
        {"certs/server.pem", true},
        {"tls/site.key", true},
        {"home/.ssh/id_rsa", true},
        {"id_ed25519.pub", true},
        {"store.p12", true},
        {"store.pfx", true},
        {"config/credentials.yml", true},
        {".npmrc", true},
        {".pypirc", true},
        {".netrc", true},
        {"k8s/secrets.yaml", true},
        {"src/env.ts", false},
        {"docs/keys.md", false},
        {"src/environment.rs", false},
        {"README.md", false},
        {"keyboard.key.ts", false},
        {"secretsanta.py", false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(is_secret_file_name(c.path), c.secret) << c.path;
}

TEST(SecretFilesTest, IgnoreListFollowsGitignoreRules) {
    IgnoreList const ignore("# our own\n"
                            "*.sqlite\n"
                            "/local/\n"
                            "config/prod.*\n"
                            "fixtures/**/tokens.json\n"
                            "private/\n"
                            "!private/README.md\n"
                            "   \n");
    struct Case {
        const char* path;
        bool ignored;
    };
    const Case cases[] = {
        {"data/dev.sqlite", true},
        {"dev.sqlite3", false},
        {"local/notes.txt", true},
        {"src/local/notes.txt", false},
        {"config/prod.yaml", true},
        {"app/config/prod.yaml", false},
        {"fixtures/a/b/tokens.json", true},
        {"tokens.json", false},
        {"private/keys.txt", true},
        {"private/README.md", false},
        {"src/main.cpp", false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(ignore.ignores(c.path), c.ignored) << c.path;
}

TEST(SecretFilesTest, DiffSectionsOfSecretFilesAreReplacedByOneLine) {
    std::string const diff = "diff --git a/src/app.ts b/src/app.ts\n"
                             "index 1111111..2222222 100644\n"
                             "--- a/src/app.ts\n"
                             "+++ b/src/app.ts\n"
                             "@@ -1 +1 @@\n"
                             "-old\n"
                             "+new\n"
                             "diff --git a/.env b/.env\n"
                             "new file mode 100644\n"
                             "--- /dev/null\n"
                             "+++ b/.env\n"
                             "@@ -0,0 +1 @@\n"
                             "+OPENAI_API_KEY=sk-proj-made-up-for-this-test\n"
                             "diff --git a/notes/plan.md b/notes/plan.md\n"
                             "--- a/notes/plan.md\n"
                             "+++ b/notes/plan.md\n"
                             "@@ -1 +1 @@\n"
                             "+internal plan\n"
                             "diff --git a/old name.txt b/certs/new.pem\n"
                             "similarity index 100%\n"
                             "rename from old name.txt\n"
                             "rename to certs/new.pem\n";
    auto const out = leave_out_secret_files(diff, IgnoreList("notes/\n"));
    EXPECT_EQ(out, "diff --git a/src/app.ts b/src/app.ts\n"
                   "index 1111111..2222222 100644\n"
                   "--- a/src/app.ts\n"
                   "+++ b/src/app.ts\n"
                   "@@ -1 +1 @@\n"
                   "-old\n"
                   "+new\n"
                   "(changes to .env left out: the file may hold secrets)\n"
                   "(changes to notes/plan.md left out: .quietpadignore names it)\n"
                   "(changes to certs/new.pem left out: the file may hold secrets)\n");
}

} // namespace
} // namespace quietpad::redact
