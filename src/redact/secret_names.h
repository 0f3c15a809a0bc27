#pragma once

#include <string_view>

namespace quietpad::redact {

/// What the name of an assignment, a flag or a member says its value is: "password", "token",
/// "secret" or "key"; empty when the name says none of these ("max_tokens", "sort_key",
/// "SECRET_FILE", "tokenizer"). Names are read by their words, split at "_", "-", "." and
/// lower-to-upper case steps ("apiKey"), so "OPENAI_API_KEY", "--api-key", "clientSecret" and
/// "_authToken" are all understood.
std::string_view secret_kind_of_name(std::string_view name);

/// True for values that stand for a secret rather than being one: "xxx", "<token>", "${VAR}",
/// "$VAR", "%VAR%", "{{ secrets.X }}", "changeme", "your-api-key", "***", digits only, true/false,
/// or fewer than four characters.
bool is_placeholder(std::string_view value);

/// True for values that point at a secret kept elsewhere: a path ("/run/secrets/db", "~/.key",
/// "./token.txt") or a name in code ("process.env.TOKEN", "self.password").
bool is_reference(std::string_view value);

/// True when a bare (unquoted) value looks like generated text: eight characters or more,
/// mixing at least two of lower case, upper case, digits and symbols. Used where a word in
/// prose could otherwise stand after "password:".
bool looks_generated(std::string_view value);

} // namespace quietpad::redact
