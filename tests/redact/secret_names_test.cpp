// What names and values say: the kind a name gives its value, the catch-all's reading of names,
// placeholders, references, ordinary values and entropy.
#include "redact/secret_names.h"

#include <gtest/gtest.h>

namespace quietpad::redact {
namespace {

TEST(SecretNamesTest, KindOfName) {
    struct Case {
        std::string_view name, kind;
    };
    constexpr Case kCases[] = {
        {"OPENAI_API_KEY", "key"},
        {"--api-key", "key"},
        {"clientSecret", "secret"},
        {"_authToken", "token"},
        {"PGPASSWORD", "password"},
        {"SSHPASS", "password"},
        {"adminPassword", "password"},
        {"REDISCLI_AUTH", "secret"},
        {"oauth2-bearer", "token"},
        {"GITHUBTOKEN", "token"},
        {"appsecret", "secret"},
        {"DB_PASS", "password"},
        {"password-stdin", ""},
        {"TOKEN_ENV", ""},
        {"max_tokens", ""},
        {"sort_key", ""},
        {"SECRET_FILE", ""},
        {"tokenizer", ""},
        {"pass", ""},
        {"AUTH_PROVIDER", ""},
        {"password_policy", ""},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(secret_kind_of_name(c.name), c.kind);
    }
}

TEST(SecretNamesTest, TheCatchAllReadsNamesByTheirWords) {
    struct Case {
        std::string_view name;
        bool secret;
    };
    constexpr Case kCases[] = {
        {"DEPLOY_CREDS", true},   {"mailgun_api", true},  {"vendorApi", true},
        {"service_key", true},    {"signingkey", true},   {"x-auth", true},
        {"sort_key", false},      {"cache_key", false},   {"key", false},
        {"monkey", false},        {"author", false},      {"keyboard_layout", false},
        {"API_CREDS_URL", false}, {"token_count", false}, {"max_tokens", false},
        {"capital", false},       {"public_keys", false}, {"apiary", false},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_generic_secret_name(c.name), c.secret);
    }
}

TEST(SecretNamesTest, WhatValuesSay) {
    struct Case {
        std::string_view value;
        bool placeholder, reference, ordinary, random;
    };
    constexpr Case kCases[] = {
        {"Zx8Yw7Vu6Ts5Rq4Po3Nm2", false, false, false, true},
        {"3f786850e387550fdab836ed7e6dc881de23001b", false, false, false, true},
        {"xxxxxxxxxxxxxxxx", true, false, false, false},
        {"sk-xxx-not-set", true, false, true, false},
        {"live_HlkH9MhcJMnxxxjIUc6BAfs3iY0IU7Z", false, false, false, true},
        {"${API_KEY}", true, false, false, false},
        {"<your-key>", true, false, false, false},
        {"config/keys/deploy.pem", false, true, true, false},
        {"process.env.TOKEN", false, true, true, false},
        {"v2.1.0-rc.1", false, false, true, false},
        {"18.2.0", false, false, true, false},
        {"created_at_desc", false, false, true, false},
        {"getAccessTokenFromEnv", false, false, true, false},
        {"ui.theme.dark", false, true, true, false},
        {"kQxrTzmwPoLvNbYc", false, false, false, true},
        {"L5tODoGLFjdI0tUrg5QPUUR122Ukw7mmRwfgbWxBxqTA6P0", false, false, false, true},
        {"sk_test_FAKE_0123456789", true, false, false, false},
        {"your-api-key-here", true, false, true, false},
        {"/s8EkhJojHXHLM1Az2QndeR1RqBy8IOVyL3WH3wZ==", false, false, false, true},
        {"/tmp/qtpd-home-Jk5BJo/work/api", false, true, false, false},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(is_placeholder(c.value), c.placeholder);
        EXPECT_EQ(is_reference(c.value), c.reference);
        EXPECT_EQ(is_ordinary_value(c.value), c.ordinary);
        EXPECT_EQ(looks_random(c.value), c.random);
    }
}

TEST(SecretNamesTest, EntropyInBitsACharacter) {
    EXPECT_DOUBLE_EQ(entropy_bits(""), 0.0);
    EXPECT_DOUBLE_EQ(entropy_bits("aaaa"), 0.0);
    EXPECT_DOUBLE_EQ(entropy_bits("abab"), 1.0);
    EXPECT_DOUBLE_EQ(entropy_bits("0123456789abcdef"), 4.0);
}

} // namespace
} // namespace quietpad::redact
