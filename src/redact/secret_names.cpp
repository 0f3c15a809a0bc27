#include "redact/secret_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace quietpad::redact {

namespace {

bool is_lower(char c) {
    return c >= 'a' && c <= 'z';
}
bool is_upper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

/// The name's words, lower-cased: "OPENAI_API_KEY" → openai, api, key; "clientSecret" → client,
/// secret; "_authToken" → auth, token.
std::vector<std::string> words_of(std::string_view name) {
    std::vector<std::string> words;
    std::string word;
    auto flush = [&] {
        if (!word.empty())
            words.push_back(std::move(word));
        word.clear();
    };
    for (std::size_t i = 0; i < name.size(); ++i) {
        char const c = name[i];
        if (c == '_' || c == '-' || c == '.' || c == ' ') {
            flush();
            continue;
        }
        if (is_upper(c) && i > 0 && is_lower(name[i - 1]))
            flush();
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    flush();
    return words;
}

template <std::size_t N>
bool is_one_of(std::string_view word, const std::array<std::string_view, N>& list) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// A last word like these makes the name about the secret, not the secret itself:
// SECRET_FILE=/run/secrets/db, token_url=https://…, PASSWORD_MIN_LENGTH=12,
// --password-stdin, TOKEN_ENV=GITHUB_TOKEN.
constexpr auto kAboutWords = std::to_array<std::string_view>(
    {"file",     "path",     "dir",      "name",        "names",   "id",      "ids",
     "length",   "len",      "type",     "hint",        "label",   "field",   "prompt",
     "policy",   "url",      "uri",      "count",       "min",     "max",     "expiry",
     "expires",  "ttl",      "timeout",  "limit",       "version", "enabled", "header",
     "endpoint", "location", "stdin",    "env",         "command", "cmd",     "helper",
     "manager",  "reset",    "strength", "rotation",    "format",  "mode",    "algorithm",
     "alg",      "kind",     "provider", "backend",     "prefix",  "suffix",  "pattern",
     "regex",    "required", "usage",    "placeholder", "tokens",  "size",    "bits",
     "budget",   "store",    "lifetime", "interval",    "retries", "scheme",  "method",
     "class"});
// Words before "key" that make it a credential (API_KEY, clientKey, STRIPE_SECRET_KEY) rather
// than an ordinary key (sort_key, primary_key, cache_key).
constexpr std::array<std::string_view, 22> kCredentialKeyWords = {
    "api",    "access",  "secret",  "private", "auth",    "client",       "signing", "encryption",
    "master", "license", "app",     "account", "service", "subscription", "admin",   "shared",
    "deploy", "webhook", "session", "sas",     "storage", "consumer"};

constexpr auto kPasswordWords = std::to_array<std::string_view>(
    {"password", "passwd", "pwd", "passphrase", "passcode", "pass", "pgpassword", "sshpass"});

// Words before "key" that make it an ordinary key: the catch-all leaves these names alone even
// with a random-looking value (a cache key is often a hash).
constexpr auto kOrdinaryKeyWords = std::to_array<std::string_view>(
    {"sort",   "primary", "foreign", "cache", "partition", "public",  "pub",     "idempotency",
     "lookup", "hash",    "map",     "row",   "group",     "unique",  "index",   "object",
     "s3",     "list",    "item",    "dict",  "composite", "routing", "shard",   "join",
     "order",  "node",    "parent",  "child", "i18n",      "locale",  "message", "react",
     "dedupe", "dedup",   "host",    "ssh",   "gpg",       "pgp",     "tab",     "hot"});

bool ends_with_word(std::string_view word, std::string_view tail) {
    return word.size() > tail.size() && word.ends_with(tail);
}

bool is_alnum(char c) {
    return is_lower(c) || is_upper(c) || is_digit(c);
}

/// A run of x written on purpose: "xxxx…" anywhere, or "xxx" standing as a part of its own
/// ("sk-xxx", "xxx_yyy"). Case matters ("xXx" is no run), and a generated value holds a bare
/// "xxx" inside its letters about once in a few thousand, so that alone says nothing.
bool has_x_run(std::string_view value) {
    for (char const x : {'x', 'X'}) {
        std::size_t i = 0;
        while ((i = value.find(std::string(3, x), i)) != std::string_view::npos) {
            std::size_t end = i;
            while (end < value.size() && value[end] == x)
                ++end;
            bool const bounded = (i == 0 || !is_alnum(value[i - 1])) &&
                                 (end == value.size() || !is_alnum(value[end]));
            if (end - i >= 4 || bounded)
                return true;
            i = end;
        }
    }
    return false;
}

/// A word written on purpose: in one case ("your", "YOUR", "Your") and starting a part of the
/// value ("your-key", "sk_FAKE_1", "todo"), not letters a generator happened to make ("tODo",
/// "Wuyour6B").
bool holds_word(std::string_view value, std::string_view lower, std::string_view word) {
    for (auto at = lower.find(word); at != std::string_view::npos; at = lower.find(word, at + 1)) {
        auto const part = value.substr(at, word.size());
        bool const one_case =
            part == word ||
            std::all_of(part.begin(), part.end(), [](char c) { return !is_lower(c); }) ||
            (is_upper(part[0]) && part.substr(1) == word.substr(1));
        bool const apart = at == 0 || !is_alnum(value[at - 1]);
        if (one_case && apart)
            return true;
    }
    return false;
}

} // namespace

std::string_view secret_kind_of_name(std::string_view name) {
    auto const words = words_of(name);
    if (words.empty())
        return {};
    std::string_view const last = words.back();
    if (is_one_of(last, kAboutWords))
        return {};
    // "pass" alone is too common a word ("pass=3", "--pass through"); it counts only as the last
    // word after a user or db word ("DB_PASS", "user_pass").
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string_view const w = words[i];
        if (w == "pass") {
            if (i + 1 == words.size() && i > 0)
                return "password";
            continue;
        }
        if (is_one_of(w, kPasswordWords) || ends_with_word(w, "password") ||
            ends_with_word(w, "passwd"))
            return "password";
    }
    for (auto const& w : words) {
        if (w == "secret" || w == "secrets" || w == "credential" || w == "credentials")
            return "secret";
        if (ends_with_word(w, "secret"))
            return "secret";
        if (w == "apikey" || w == "accesskey" || w == "secretkey" || w == "privatekey")
            return "key";
    }
    // "bearer" names a token too (curl's --oauth2-bearer); "accesstoken", "bottoken" are one
    // word in some names.
    for (auto const& w : words)
        if (w == "token" || w == "bearer" || ends_with_word(w, "token"))
            return "token";
    if (last == "key" && words.size() >= 2 &&
        is_one_of(words[words.size() - 2], kCredentialKeyWords))
        return "key";
    // .npmrc's "_auth", BASIC_AUTH, REDISCLI_AUTH: the credentials themselves.
    if (last == "auth")
        return "secret";
    return {};
}

bool is_placeholder(std::string_view value) {
    if (value.size() < 4)
        return true;
    std::string lower(value);
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    char const first = value.front();
    if (first == '$' || first == '%' || first == '<' || first == '{' || first == '[')
        return true;
    if (has_x_run(value))
        return true;
    for (std::string_view marker : {"***", "...", "\u2026", "<", "${", "{{"})
        if (lower.find(marker) != std::string::npos)
            return true;
    for (std::string_view word : {"your", "changeme", "change_me", "change-me", "redacted",
                                  "placeholder", "example", "dummy", "fake", "todo"})
        if (holds_word(value, lower, word))
            return true;
    for (std::string_view word :
         {"password", "secret", "token", "none", "null", "nil", "undefined", "true", "false",
          "test", "required", "optional", "empty", "hidden", "masked", "string", "default"})
        if (lower == word)
            return true;
    if (std::all_of(value.begin(), value.end(), [](char c) { return is_digit(c); }))
        return true;
    return std::all_of(value.begin(), value.end(), [&](char c) { return c == value.front(); });
}

namespace {

bool is_relative_path(std::string_view v);

/// Base64 that happens to start with "/": none of the "-", "_" and "." of names, and padded, or
/// holding a plus or a long part that mixes upper and lower case and digits as no file name does.
bool is_base64_run(std::string_view v) {
    if (v.find_first_of("-_.") != std::string_view::npos)
        return false;
    if (v.ends_with('=') || v.find('+') != std::string_view::npos)
        return true;
    std::size_t start = 0;
    while (start <= v.size()) {
        auto end = v.find('/', start);
        if (end == std::string_view::npos)
            end = v.size();
        auto const part = v.substr(start, end - start);
        bool lower = false, upper = false, digit = false;
        for (char c : part) {
            lower = lower || is_lower(c);
            upper = upper || is_upper(c);
            digit = digit || is_digit(c);
        }
        if (part.size() >= 16 && lower && upper && digit)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

bool is_reference(std::string_view value) {
    if (value.empty())
        return false;
    if ((value.front() == '/' || value.front() == '~' || value.starts_with("./") ||
         value.starts_with("../")) &&
        !is_base64_run(value))
        return true;
    if (is_relative_path(value))
        return true;
    // Dotted identifiers: "process.env.TOKEN", "settings.SECRET_KEY"; "abc.123" is no code.
    if (value.find('.') == std::string_view::npos || value.back() == '.' ||
        value.find("..") != std::string_view::npos)
        return false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        char const c = value[i];
        if (!(is_lower(c) || is_upper(c) || is_digit(c) || c == '_' || c == '.'))
            return false;
        if ((i == 0 || value[i - 1] == '.') && is_digit(c))
            return false;
    }
    return true;
}

bool looks_generated(std::string_view value) {
    if (value.size() < 8)
        return false;
    bool lower = false, upper = false, digit = false, symbol = false;
    for (char c : value) {
        if (is_lower(c))
            lower = true;
        else if (is_upper(c))
            upper = true;
        else if (is_digit(c))
            digit = true;
        else
            symbol = true;
    }
    return int(lower) + int(upper) + int(digit) + int(symbol) >= 2;
}

double entropy_bits(std::string_view value) {
    if (value.empty())
        return 0;
    std::array<std::size_t, 256> counts{};
    for (char c : value)
        ++counts[static_cast<unsigned char>(c)];
    double bits = 0;
    double const n = static_cast<double>(value.size());
    for (auto count : counts)
        if (count != 0) {
            double const p = static_cast<double>(count) / n;
            bits -= p * std::log2(p);
        }
    return bits;
}

namespace {

bool is_version(std::string_view v) {
    if (!v.empty() && (v.front() == 'v' || v.front() == 'V'))
        v.remove_prefix(1);
    if (v.empty() || !is_digit(v.front()))
        return false;
    std::size_t i = 0;
    bool dot = false;
    while (i < v.size() && (is_digit(v[i]) || v[i] == '.')) {
        dot = dot || v[i] == '.';
        ++i;
    }
    if (!dot)
        return false;
    if (i == v.size())
        return true;
    if (v[i] != '-' && v[i] != '+')
        return false;
    return std::all_of(v.begin() + static_cast<std::ptrdiff_t>(i), v.end(), [](char c) {
        return is_lower(c) || is_digit(c) || c == '.' || c == '-' || c == '+';
    });
}

/// A relative path: segments of lower case, digits and "._-"; a random base64 text holds upper
/// case letters in nearly every segment.
bool is_relative_path(std::string_view v) {
    if (v.find('/') == std::string_view::npos || v.find("//") != std::string_view::npos)
        return false;
    return std::all_of(v.begin(), v.end(), [](char c) {
        return is_lower(c) || is_digit(c) || c == '/' || c == '.' || c == '_' || c == '-';
    });
}

bool has_vowel(std::string_view word) {
    return word.find_first_of("aeiouyAEIOUY") != std::string_view::npos;
}

/// Words joined by "_", "-", "." or case steps, none of them a lone letter or without a vowel:
/// what code and configuration call things, not what a generator makes.
bool is_identifier(std::string_view v) {
    if (!std::all_of(v.begin(), v.end(), [](char c) {
            return is_lower(c) || is_upper(c) || c == '_' || c == '-' || c == '.';
        }))
        return false;
    std::size_t start = 0;
    auto word_ok = [&](std::size_t end) {
        auto const word = v.substr(start, end - start);
        if (word.empty())
            return true;
        if (word.size() < 2 || word.size() > 16)
            return false;
        if (word.size() >= 4 && !has_vowel(word))
            return false;
        // Inside a word only the first letter may be upper case, unless all of it is.
        bool const all_upper = std::all_of(word.begin(), word.end(), is_upper);
        return all_upper ? word.size() <= 6 : std::none_of(word.begin() + 1, word.end(), is_upper);
    };
    for (std::size_t i = 0; i < v.size(); ++i) {
        char const c = v[i];
        if (c == '_' || c == '-' || c == '.') {
            if (!word_ok(i))
                return false;
            start = i + 1;
        } else if (is_upper(c) && i > start && is_lower(v[i - 1])) {
            if (!word_ok(i))
                return false;
            start = i;
        }
    }
    return word_ok(v.size());
}

} // namespace

bool is_ordinary_value(std::string_view value) {
    return is_version(value) || is_relative_path(value) || is_identifier(value);
}

bool is_generic_secret_name(std::string_view name) {
    auto const words = words_of(name);
    if (words.empty() || is_one_of(words.back(), kAboutWords))
        return false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string_view const w = words[i];
        if (w == "key" || w == "keys") {
            if (i > 0 && !is_one_of(words[i - 1], kOrdinaryKeyWords))
                return true;
            continue;
        }
        if (w == "token" || w == "secret" || w == "secrets" || w == "auth" || w == "credential" ||
            w == "credentials" || w == "creds" || w == "api" || w == "apikey" ||
            is_one_of(w, kPasswordWords))
            return true;
        for (std::string_view tail : {"token", "secret", "password", "passwd", "apikey", "key"})
            if (ends_with_word(w, tail) && w != "monkey" && w != "turkey" && w != "hockey" &&
                w != "donkey" && w != "whiskey" && w != "jockey" && w != "hotkey")
                return true;
    }
    return false;
}

bool looks_random(std::string_view value) {
    return value.size() >= 10 && entropy_bits(value) >= 3.5 && !is_placeholder(value) &&
           !is_reference(value) && !is_ordinary_value(value);
}

} // namespace quietpad::redact
