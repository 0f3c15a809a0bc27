#include "redact/secret_names.h"

#include <algorithm>
#include <array>
#include <cctype>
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
// SECRET_FILE=/run/secrets/db, token_url=https://…, PASSWORD_MIN_LENGTH=12.
constexpr std::array<std::string_view, 30> kAboutWords = {
    "file",  "path",    "dir",     "name",   "names",    "id",      "ids",    "length",
    "len",   "type",    "hint",    "label",  "field",    "prompt",  "policy", "url",
    "uri",   "count",   "min",     "max",    "expiry",   "expires", "ttl",    "timeout",
    "limit", "version", "enabled", "header", "endpoint", "location"};

// Words before "key" that make it a credential (API_KEY, clientKey, STRIPE_SECRET_KEY) rather
// than an ordinary key (sort_key, primary_key, cache_key).
constexpr std::array<std::string_view, 22> kCredentialKeyWords = {
    "api",    "access",  "secret",  "private", "auth",    "client",       "signing", "encryption",
    "master", "license", "app",     "account", "service", "subscription", "admin",   "shared",
    "deploy", "webhook", "session", "sas",     "storage", "consumer"};

constexpr std::array<std::string_view, 6> kPasswordWords = {"password",   "passwd",   "pwd",
                                                            "passphrase", "passcode", "pass"};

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
        if (is_one_of(w, kPasswordWords))
            return "password";
    }
    for (auto const& w : words) {
        if (w == "secret" || w == "secrets" || w == "credential" || w == "credentials")
            return "secret";
        if (w == "apikey" || w == "accesskey" || w == "secretkey" || w == "privatekey")
            return "key";
    }
    for (std::size_t i = 0; i < words.size(); ++i)
        if (words[i] == "token" || words[i] == "authtoken")
            return "token";
    if (last == "key" && words.size() >= 2 &&
        is_one_of(words[words.size() - 2], kCredentialKeyWords))
        return "key";
    // .npmrc's "_auth" and similar: the credentials themselves, base64.
    if (last == "auth" && words.size() == 1)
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
    // Case matters for x runs: "xxx" and "XXX" are written on purpose, while a generated value
    // holds "xXx" about once in a few thousand.
    if (value.find("xxx") != std::string_view::npos || value.find("XXX") != std::string_view::npos)
        return true;
    for (std::string_view marker :
         {"***", "...", "\u2026", "your", "changeme", "change_me", "change-me", "redacted",
          "placeholder", "example", "dummy", "<", "${", "{{", "fake", "todo"})
        if (lower.find(marker) != std::string::npos)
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

bool is_reference(std::string_view value) {
    if (value.empty())
        return false;
    if (value.front() == '/' || value.front() == '~' || value.starts_with("./") ||
        value.starts_with("../"))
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

} // namespace quietpad::redact
