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
/// "./token.txt", "config/keys/deploy.pem") or a name in code ("process.env.TOKEN",
/// "self.password").
bool is_reference(std::string_view value);

/// True when a bare (unquoted) value looks like generated text: eight characters or more,
/// mixing at least two of lower case, upper case, digits and symbols. Used where a word in
/// prose could otherwise stand after "password:".
bool looks_generated(std::string_view value);

/// The value's Shannon entropy in bits a character: about 4 for random hex, about 6 for random
/// base64, under 3.5 for most words and identifiers; 0 for empty text.
double entropy_bits(std::string_view value);

/// True for values that say what they are and are no secret: a version ("v1.2.3", "18.2.0-rc.1"),
/// a relative path of lower-case segments ("config/keys/dev.pem"), an identifier made of words
/// ("created_at_desc", "getAccessToken", "ui.theme.dark").
bool is_ordinary_value(std::string_view value);

/// What the catch-all reads in a name: true when one of its words says key (after a word that
/// makes it a credential), token, secret, password, passwd, pwd, auth, credential, creds or api,
/// and its last word does not make it a name about the secret ("TOKEN_URL", "sort_key",
/// "max_tokens", "author").
bool is_generic_secret_name(std::string_view name);

/// True when the value is random enough to be a generated secret: ten characters or more, an
/// entropy of at least 3.5 bits a character, and not a placeholder, reference or ordinary value.
bool looks_random(std::string_view value);

} // namespace quietpad::redact
