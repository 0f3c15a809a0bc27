// The detectors, most specific first: the well-known vendors' tokens (here and in
// vendor_detectors.cpp), then the forms no prefix names (headers, addresses, the password flags of
// clients, credential files, query parameters, cookies), then assignments whose name says what
// their value is, and last the catch-all for a random value under a name that says secret.

#include "redact/detectors.h"

#include "redact/secret_names.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quietpad::redact {

namespace {

std::string_view unless_placeholder(const Candidate& c, std::string_view kind) {
    return is_placeholder(c.secret) ? std::string_view{} : kind;
}

std::string_view row_kind(const Candidate& c) {
    return unless_placeholder(c, c.kind);
}

/// A value given to a client's password flag: anything but a placeholder or a reference.
std::string_view given_password(const Candidate& c) {
    if (is_placeholder(c.secret) || is_reference(c.secret) || c.secret.starts_with('-'))
        return {};
    return c.kind;
}

/// A value that stands alone where a password may stand (a `.netrc` line of its own, a header of
/// a name that says key): anything but a placeholder, a reference or a plain word or identifier.
std::string_view not_a_word(const Candidate& c) {
    if (is_placeholder(c.secret) || is_reference(c.secret) || is_ordinary_value(c.secret))
        return {};
    return c.kind;
}

/// The password field of a `.netrc` written one field a line: anything but a placeholder, a
/// reference or a plain lower-case word ("password reset" in a note).
std::string_view netrc_field(const Candidate& c) {
    bool const word = std::all_of(c.secret.begin(), c.secret.end(),
                                  [](char ch) { return ch >= 'a' && ch <= 'z'; });
    if (word || is_placeholder(c.secret) || is_reference(c.secret))
        return {};
    return c.kind;
}

std::string_view random_value(const Candidate& c) {
    return looks_random(c.secret) ? c.kind : std::string_view{};
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20))
            return false;
    return true;
}

/// `user:password@host` without a scheme: not an image digest (`alpine:3.19@sha256:…`), a mail
/// header (`mailto:dana@…`, `cc:bob@…`, a lower-case word) or a user and group (`app:app@`).
std::string_view bare_address_password(const Candidate& c) {
    auto const at = c.whole.rfind('@');
    auto const host = c.whole.substr(at + 1);
    bool const word = std::all_of(c.secret.begin(), c.secret.end(),
                                  [](char ch) { return ch >= 'a' && ch <= 'z'; });
    if (host.starts_with("sha") || c.secret == c.first || word)
        return {};
    for (std::string_view header : {"mailto", "from", "to", "cc", "bcc", "email", "sender"})
        if (iequals(c.first, header))
            return {};
    return unless_placeholder(c, c.kind);
}

/// `-u user:password`: not a user and group (`docker run -u app:app`, `-u node:staff`).
std::string_view user_password(const Candidate& c) {
    if (c.secret == c.first || is_placeholder(c.secret))
        return {};
    bool const short_flag = c.whole.starts_with("-u") || c.whole.starts_with("-U");
    if (short_flag && c.secret.size() <= 8 && is_ordinary_value(c.secret))
        return {};
    return c.kind;
}

/// A header whose name says key, token, secret or auth (`X-Api-Key`, `X-Auth-Token`).
std::string_view custom_header(const Candidate& c) {
    if (secret_kind_of_name(c.first).empty() && !is_generic_secret_name(c.first))
        return {};
    return not_a_word(c);
}

/// A query parameter named like a secret: `?access_token=…`, `&key=…`, `&sig=…`.
std::string_view query_secret(const Candidate& c) {
    bool named = !secret_kind_of_name(c.first).empty();
    for (std::string_view name :
         {"key", "apikey", "appid", "app_key", "sig", "signature", "x-amz-signature",
          "x-amz-security-token", "x-goog-signature", "auth", "pass"})
        named = named || iequals(c.first, name);
    if (!named || is_placeholder(c.secret) || is_reference(c.secret) || is_ordinary_value(c.secret))
        return {};
    return c.kind;
}

/// A quoted value under a secret's name: `"client_secret": "…"`, `password = '…'`.
std::string_view quoted_assignment(const Candidate& c) {
    auto const kind = secret_kind_of_name(c.first);
    if (kind.empty() || is_placeholder(c.secret) || is_reference(c.secret))
        return {};
    return kind;
}

bool is_upper_snake(std::string_view name) {
    bool letter = false;
    for (char ch : name) {
        if (ch >= 'a' && ch <= 'z')
            return false;
        letter = letter || (ch >= 'A' && ch <= 'Z');
    }
    return letter;
}

/// A bare value under a secret's name: `DB_PASSWORD=…`, `--password=…`, `api_key: …`. An
/// environment-style name (upper case) and a flag are trusted with any value that is not a
/// placeholder; other names, which also occur in prose ("password: see the wiki") and code
/// (`token := getToken()`), need a value that looks generated and is no identifier.
std::string_view bare_assignment(const Candidate& c) {
    auto const kind = secret_kind_of_name(c.first);
    if (kind.empty() || is_placeholder(c.secret) || is_reference(c.secret))
        return {};
    bool const trusted = is_upper_snake(c.first) || c.whole.starts_with('-') ||
                         c.whole.starts_with("export") || c.whole.starts_with("ENV") ||
                         c.whole.starts_with("ARG");
    if (trusted || (looks_generated(c.secret) && !is_ordinary_value(c.secret)))
        return kind;
    return {};
}

/// Every value of `kubectl create secret --from-literal=NAME=VALUE` is a secret.
std::string_view literal_secret(const Candidate& c) {
    if (is_placeholder(c.secret) || is_reference(c.secret))
        return {};
    auto const kind = secret_kind_of_name(c.first);
    return kind.empty() ? c.kind : kind;
}

/// A name a tool's configuration keeps a secret under: `npm config set //…/:_authToken …`.
std::string_view config_value(const Candidate& c) {
    auto const kind = secret_kind_of_name(c.first);
    if (kind.empty() || is_placeholder(c.secret) || is_reference(c.secret))
        return {};
    return kind;
}

/// The catch-all: a name that says secret, a random value.
std::string_view generic_secret(const Candidate& c) {
    if (!is_generic_secret_name(c.first) || !looks_random(c.secret))
        return {};
    auto const kind = secret_kind_of_name(c.first);
    return kind.empty() ? c.kind : kind;
}

// Boundaries: a token starts where no character of its own alphabet stands before it, so the
// same letters inside a longer word or a base64 run are left alone.
#define QTPD_B "(?<![A-Za-z0-9_\\-])"
#define QTPD_E "(?![A-Za-z0-9_\\-])"
// A value on a command line: quoted (the secret is inside the quotes) or bare.
#define QTPD_VALUE "(?:'([^'\\n]+)'|\"([^\"\\n]+)\"|([^\\s\"'`;|&<>()]+))"
// The rest of one command, up to its end or the next command.
#define QTPD_ARGS "\\b[^\\n|;&]{0,300}?[ \\t]"

constexpr auto kLeading = std::to_array<Detector>({
    {"private key", "private key",
     "-----BEGIN (?:[A-Z0-9]+ )*PRIVATE KEY(?: BLOCK)?-----[\\s\\S]*?"
     "(?:-----END (?:[A-Z0-9]+ )*PRIVATE KEY(?: BLOCK)?-----|\\z)"},
    {"private key", "putty-user-key-file",
     "PuTTY-User-Key-File-[23]:[\\s\\S]{0,4000}?Private-Lines:[ \\t]*[0-9]+\\r?\\n"
     "(?:[A-Za-z0-9+/=]+(?:\\r?\\n|\\z))+"},
    // A key's body pasted without its armour: PKCS #8 and PKCS #1 RSA keys in base64.
    {"private key", "ibadanbgkqhkig9w0baqefaasc|ibaakc",
     QTPD_B "MII[A-Za-z0-9+/]{3}(?:IBADANBgkqhkiG9w0BAQEFAASC|IBAAKC)[A-Za-z0-9+/=]{60,}"},
    {"AWS access key id", "akia|asia|abia|acca",
     "(?<![A-Z0-9])(?:AKIA|ASIA|ABIA|ACCA)[A-Z0-9]{16}(?![A-Z0-9])"},
    {"AWS secret key", "secret",
     "(?i)(?:aws[A-Za-z0-9_.\\-]{0,30}?secret|secret[_\\-]?access)[A-Za-z0-9_.\\-]{0,30}[\"']?"
     "[ \\t]*(?:[:=]|=>|[ \\t])[ \\t]*[\"']?([A-Za-z0-9/+]{40})(?![A-Za-z0-9/+=])"},
    {"Google API key", "aiza", QTPD_B "AIza[0-9A-Za-z_\\-]{35}" QTPD_E},
    {"Azure key", "accountkey|sharedaccesskey|sharedaccesssignature",
     "(?i:AccountKey|SharedAccessKey|SharedAccessSignature)=([A-Za-z0-9+/%]{20,}={0,2})"},
    {"Azure key", "q~",
     "(?<![A-Za-z0-9_~.\\-])[A-Za-z0-9_~.\\-]{3}[0-9]Q~[A-Za-z0-9_~.\\-]{31,34}"
     "(?![A-Za-z0-9_~.\\-])"},
    {"GitHub token", "ghp_|gho_|ghu_|ghs_|ghr_|github_pat_",
     QTPD_B "(?:gh[pousr]_[A-Za-z0-9]{36,251}|github_pat_[A-Za-z0-9_]{22,244})" QTPD_E},
    {"GitLab token",
     "glpat-|gldt-|glrt-|glptt-|glcbt-|glft-|glimt-|glagent-|gloas-|glsoat-|glffct-|gr1348941",
     QTPD_B "(?:(?:glpat|gldt|glrt|glptt|glcbt|glft|glimt|glagent|gloas|glsoat|glffct)-"
            "[A-Za-z0-9_\\-]{20,}(?:\\.[A-Za-z0-9_\\-]+)*|GR1348941[A-Za-z0-9_\\-]{20,})"},
    {"Slack webhook", "hooks.slack.com",
     "https?://hooks\\.slack\\.com/(?:services|workflows|triggers)/[A-Za-z0-9_/+\\-]+"},
    {"Slack token", "xox|xapp-",
     QTPD_B "(?:xox(?:[abposr]|e\\.xox[bp]|e)-[A-Za-z0-9\\-]{10,}|xapp-[0-9]-[A-Za-z0-9\\-]{20,})"},
    {"Stripe key", "sk_|rk_|whsec_",
     QTPD_B "(?:(?:sk|rk)_(?:live|test)_[A-Za-z0-9]{10,}|whsec_[A-Za-z0-9+/]{24,})" QTPD_E},
    {"npm token", "npm_", QTPD_B "npm_[A-Za-z0-9]{36}" QTPD_E},
    {"PyPI token", "pypi-", QTPD_B "pypi-AgE[A-Za-z0-9_\\-]{50,}"},
    {"Anthropic key", "sk-ant-",
     QTPD_B "sk-ant-(?:api|admin|sid|oat)[0-9]{2}-[A-Za-z0-9_\\-]{20,}"},
});

constexpr auto kTrailing = std::to_array<Detector>({
    {"OpenAI key", "sk-",
     QTPD_B "sk-(?:(?:proj|svcacct|admin|None)-[A-Za-z0-9_\\-]{20,}|[A-Za-z0-9]{20,}" QTPD_E ")"},
    {"Hugging Face token", "hf_|api_org_", QTPD_B "(?:hf|api_org)_[A-Za-z0-9]{30,}" QTPD_E},
    {"JSON Web Token", "eyj",
     QTPD_B "eyJ[A-Za-z0-9_\\-]{8,}\\.eyJ[A-Za-z0-9_\\-]{8,}\\.[A-Za-z0-9_\\-]*"},

    // Headers.
    {"Authorization header", "authorization",
     "(?i)\\b(?:proxy-)?authorization[\"']?[ \\t]*[:=][ \\t]*[\"']?"
     "(?:(?:bearer|basic|token|digest|bot|apikey|key|sso-key|ssws|flyv1|splunk|negotiate|ntlm)"
     "[ \\t]+)?([^\\s\"'\\\\,;]{6,})",
     row_kind},
    {"auth header", "-key|-token|-secret|-auth|apikey|-pass|-credential|-session",
     "(?i)(?<![A-Za-z0-9_\\-])((?>[a-z0-9]+(?:-[a-z0-9]+)+)|apikey)[\"']?[ \\t]*:[ \\t]*[\"']?"
     "(?:(?:bearer|token|basic)[ \\t]+)?([^\\s\"'\\\\,;(){}\\[\\]]{8,})",
     custom_header},
    {"bearer token", "bearer", "(?i)\\bbearer[ \\t]+([A-Za-z0-9._~+/\\-]{16,}=*)", row_kind},

    // Addresses.
    {"password in address", "://",
     "(?<=[A-Za-z0-9+.\\-])://[^\\s:/@\"'<>]*:([^\\s@/\"'<>]+)@[^\\s/@\"'<>]", row_kind},
    {"password in address", "@",
     "(?<![A-Za-z0-9_.%+\\-/:@])([A-Za-z0-9_.%+\\-]{1,64}+):([^\\s@/:\"'<>]{3,128})@"
     "[A-Za-z0-9\\[][A-Za-z0-9.\\-\\]]*",
     bare_address_password},

    // Passwords given on command lines and in connection strings.
    {"password", "password|pwd",
     "(?i)(?<![A-Za-z0-9_\\-])(?:password|pwd)[ \\t]*=[ \\t]*([^;\"'\\s()]+)(?=;|[\"']|\\s|$)",
     row_kind},
    {"password", "-u|--user|--proxy-user",
     "(?<![^\\s\"'=])(?:-u|-U|--user|--proxy-user)(?:[ \\t]+|=)?[\"']?([^\\s:\"'@]+):([^\\s\"']+)",
     user_password},
    {"password", "mysql|mariadb",
     "\\b(?:mysql|mysqldump|mysqladmin|mysqlimport|mysqlshow|mysqlcheck|mysqlpump|mariadb|"
     "mariadb-dump|mariadb-admin)" QTPD_ARGS "-p" QTPD_VALUE,
     given_password},
    {"password", "sshpass", "\\bsshpass[ \\t]+(?:-[a-oq-z]\\S*[ \\t]+)*-p[ \\t]*" QTPD_VALUE,
     given_password},
    {"password", "mongo|cqlsh|rabbitmqadmin|twine|clickhouse",
     "\\b(?:mongo|mongosh|mongodump|mongorestore|mongoexport|mongoimport|mongostat|mongotop|"
     "mongofiles|cqlsh|rabbitmqadmin|twine|clickhouse-client)" QTPD_ARGS
     "(?:-p|--password|--pass)(?:[ \\t]+|=)" QTPD_VALUE,
     given_password},
    // `docker login`, `helm registry login`, `oc login`, `cf login` and the like.
    {"password", "login", "\\blogin" QTPD_ARGS "(?:-p|--password)(?:[ \\t]+|=)" QTPD_VALUE,
     given_password},
    {"password", "redis-cli", "\\bredis-cli" QTPD_ARGS "(?:-a|--pass)(?:[ \\t]+|=)" QTPD_VALUE,
     given_password},
    {"password", "sqlcmd|bcp|osql|isql",
     "\\b(?:sqlcmd|bcp|osql|isql)" QTPD_ARGS "-P[ \\t]*" QTPD_VALUE, given_password},
    {"password", "ldap", "\\bldap[a-z]+" QTPD_ARGS "-w[ \\t]*" QTPD_VALUE, given_password},
    {"password", "zip", "\\b(?:zip|unzip|zipcloak)" QTPD_ARGS "-P[ \\t]*" QTPD_VALUE,
     given_password},
    {"password", "7z|rar", "\\b(?:7z|7za|7zr|rar|unrar)" QTPD_ARGS "-p" QTPD_VALUE, given_password},
    {"password", "pass:", "(?<=[\\s\"'=])pass:" QTPD_VALUE, given_password},
    {"password", "openssl", "\\bopenssl" QTPD_ARGS "-k[ \\t]+" QTPD_VALUE, given_password},
    {"password", "storepass|keypass",
     "(?<=[ \\t])-(?:src|dest)?(?:storepass|keypass)[ \\t]+" QTPD_VALUE, given_password},
    {"password", "%",
     "(?<=[ \\t])-U[ \\t]*[\"']?[^\\s%\"'/\\\\]+(?:[/\\\\][^\\s%\"']+)?%" QTPD_VALUE,
     given_password},
    {"password", "htpasswd",
     "\\bhtpasswd[ \\t]+-[A-Za-z]*b[A-Za-z]*[ \\t]+(?:[^\\s|;&]+[ \\t]+)?[^\\s|;&]+[ "
     "\\t]+" QTPD_VALUE "(?=[ \\t]*(?:$|[|;&>]))",
     given_password},
    {"password", "/p:", "(?<=[ \\t])/p:" QTPD_VALUE, given_password},
    {"password", "sqlplus",
     "\\bsqlplus[ \\t]+(?:-\\S+[ \\t]+)*[\"']?[A-Za-z0-9_$#]+/([^\\s@\"'/]+)(?=@|[\\s\"']|$)",
     given_password},
    {"password", "lftp", "\\blftp" QTPD_ARGS "-u[ \\t]+[\"']?[^\\s,\"']+," QTPD_VALUE,
     given_password},
    // A user and a password handed to code: `auth=("u", "…")`, `req.SetBasicAuth("u", "…")`.
    {"password", "auth=|auth =|auth(|auth (|auth\t",
     "(?i)(?:\\b(?:auth|basic_auth|http_auth)[ \\t]*=[ "
     "\\t]*[(\\[]|\\b(?:HTTPBasicAuth|HTTPDigestAuth|"
     "BasicAuth|SetBasicAuth|basic_auth|withBasicAuth)[ \\t]*\\()[ \\t]*[\"'][^\"'\\n]*[\"'][ "
     "\\t]*,"
     "[ \\t]*[\"']([^\"'\\n]+)[\"']",
     given_password},
    {"ngrok token", "ngrok", "\\bngrok" QTPD_ARGS "?authtoken[ \\t=]+([A-Za-z0-9_]{20,})",
     row_kind},
    {"secret", "secret set",
     "\\bgh[ \\t]+secret[ \\t]+set" QTPD_ARGS "(?:-b|--body)(?:[ \\t]+|=)" QTPD_VALUE,
     given_password},
    {"secret", "from-literal",
     "--from-literal[= ][\"']?([A-Za-z0-9_.\\-]+)=(?:'([^'\\n]+)'|\"([^\"\\n]+)\"|"
     "([^\\s\"'`;|&<>()]+))",
     literal_secret},
    {"secret", "config",
     "\\b(?:npm|yarn|pnpm|git|poetry|pip|conda|bundle|gem|composer)\\b[^\\n|;&]{0,300}?\\bconfig"
     "(?:[ \\t]+(?:set|--global|--local|--system|--add|--user))*[ \\t]+[\"']?([^\\s\"'=]+)[\"']?"
     "(?:[ \\t]+|=)" QTPD_VALUE,
     config_value},

    // Credential files: `.netrc` (one line or one field a line) and `.pgpass`.
    {"password", "password",
     "(?:\\b(?:machine[ \\t]+\\S+|default)(?:[ \\t]+(?:login|account|port)[ \\t]+\\S+)*|"
     "\\blogin[ \\t]+\\S+)[ \\t]+password[ \\t]+(\\S+)",
     given_password},
    {"password", "password", "(?m)^[+\\- \\t]*password[ \\t]+(\\S+)[ \\t]*$", netrc_field},
    {"password", ":",
     "(?m)^[+\\-]?[ \\t]*[A-Za-z0-9.*_\\-]+:(?:[0-9]+|\\*):[^:\\s]+:[^:\\s]+:(\\S+)[ \\t]*$",
     given_password},

    // Query parameters and cookies.
    {"secret in address", "?|&", "[?&]([A-Za-z0-9_.\\-\\[\\]]+)=([^&#\\s\"'<>\\\\]+)",
     query_secret},

    // Assignments, members and flags whose name says what their value is.
    {"secret", "env |arg ",
     "(?m)^[ \\t+\\-]*(?:ENV|ARG)[ \\t]+([A-Za-z_][A-Za-z0-9_]*)[ \\t]+([^\\s\"'`;|&<>()=]{4,})",
     bare_assignment},
    {"secret", "setenv|set -",
     "\\b(?:setenv|set[ \\t]+-[A-Za-z]*x[A-Za-z]*)[ \\t]+([A-Za-z_][A-Za-z0-9_]*)[ \\t]+"
     "([^\\s\"'`;|&<>()=]{4,})",
     bare_assignment},
    {"secret", "pass|pwd|secret|credential|key|token|bearer|auth",
     "(?<![A-Za-z0-9_])(?:--?)?[\"']?([A-Za-z_][A-Za-z0-9_.\\-]*+)[\"']?\\]?"
     "(?:[ \\t]*(?::=|=>|=|:)|(?<=[\"'])[ \\t]*,)[ \\t]*"
     "(?:\"([^\"\\s\\\\]{4,})\"|'([^'\\s\\\\]{4,})')",
     quoted_assignment},
    // XML: Maven's `<password>…</password>`, .NET's `<add key="ApiKey" value="…"/>`.
    {"secret", "pass|pwd|secret|credential|key|token|auth",
     "<([A-Za-z_][A-Za-z0-9_.\\-]*+)>([^<\\s]{4,})</\\1>", quoted_assignment},
    {"secret", "key=",
     "(?i)\\bkey[ \\t]*=[ \\t]*[\"']([^\"'\\s]+)[\"'][ \\t]+value[ \\t]*=[ "
     "\\t]*[\"']([^\"'\\s]{4,})[\"']",
     quoted_assignment},
    {"secret", "pass|pwd|secret|credential|key|token|bearer|auth",
     "(?<![A-Za-z0-9_\\-])(?:export[ \\t]+|--?)?([A-Za-z_][A-Za-z0-9_.\\-]*+)[ \\t]*"
     "(?:[?:+]=[ \\t]*|=|:[ \\t]+)(?![\"'])([^\\s\"'`;,&|<>()\\[\\]{}]{4,}+)(?!\\()",
     bare_assignment},
    {"secret", "pass|pwd|secret|credential|key|token|bearer|auth",
     "(?<![A-Za-z0-9_\\-])--?([A-Za-z][A-Za-z0-9_\\-]*+)[ \\t]+(?![\"'\\-])"
     "([^\\s\"'`;,&|<>()\\[\\]{}]{4,})",
     bare_assignment},
    // Cookies of sessions: `curl -b 'sid=…'`, `Cookie: _app_session=…; connect.sid=…`.
    {"session cookie", "sess|sid|auth|jwt|remember",
     "(?i)(?<![A-Za-z0-9])(?:phpsessid|jsessionid|aspsessionid|session|sess|sid|auth|jwt|"
     "remember)[A-Za-z0-9_.\\-]*=([A-Za-z0-9%_.+/=:\\-]{16,})",
     random_value},
    // The catch-all, after every row that knows more.
    {"generic secret", "key|token|secret|pass|pwd|auth|credential|creds|api",
     "(?<![A-Za-z0-9_])([A-Za-z_][A-Za-z0-9_.\\-]{0,60}+)[\"'\\]]{0,2}[ \\t]*"
     "(?:=>|:=|\\?=|:|==?|(?<=[\"']),)[ \\t]*[\"'`]?([A-Za-z0-9_.+/~\\-]{10,150}={0,3})"
     "(?![A-Za-z0-9_.=+/~\\-(])",
     generic_secret},
});

#undef QTPD_B
#undef QTPD_E
#undef QTPD_VALUE
#undef QTPD_ARGS

} // namespace

std::span<const Detector> builtin_detectors() {
    static const std::vector<Detector> all = [] {
        std::vector<Detector> out(kLeading.begin(), kLeading.end());
        auto const vendors = vendor_detectors();
        out.insert(out.end(), vendors.begin(), vendors.end());
        out.insert(out.end(), kTrailing.begin(), kTrailing.end());
        return out;
    }();
    return all;
}

} // namespace quietpad::redact
