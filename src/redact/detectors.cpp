#include "redact/detectors.h"

#include "redact/secret_names.h"

#include <array>

namespace quietpad::redact {

namespace {

std::string_view unless_placeholder(const Candidate& c, std::string_view kind) {
    return is_placeholder(c.secret) ? std::string_view{} : kind;
}

std::string_view address_password(const Candidate& c) {
    return unless_placeholder(c, "password in address");
}

std::string_view connection_password(const Candidate& c) {
    return unless_placeholder(c, "password");
}

std::string_view header_value(const Candidate& c) {
    return unless_placeholder(c, "Authorization header");
}

std::string_view bearer_token(const Candidate& c) {
    return unless_placeholder(c, "bearer token");
}

std::string_view command_password(const Candidate& c) {
    return unless_placeholder(c, "password");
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
/// placeholder; other names, which also occur in prose ("password: see the wiki"), need a value
/// that looks generated.
std::string_view bare_assignment(const Candidate& c) {
    auto const kind = secret_kind_of_name(c.first);
    if (kind.empty() || is_placeholder(c.secret) || is_reference(c.secret))
        return {};
    bool const trusted =
        is_upper_snake(c.first) || c.whole.starts_with('-') || c.whole.starts_with("export");
    if (trusted || looks_generated(c.secret))
        return kind;
    return {};
}

// Boundaries: a token starts where no character of its own alphabet stands before it, so the
// same letters inside a longer word or a base64 run are left alone.
#define QTPD_B "(?<![A-Za-z0-9_\\-])"
#define QTPD_E "(?![A-Za-z0-9_\\-])"

constexpr std::array kDetectors = std::to_array<Detector>({
    {"private key", "-----BEGIN (?:[A-Z0-9]+ )*PRIVATE KEY(?: BLOCK)?-----[\\s\\S]*?"
                    "(?:-----END (?:[A-Z0-9]+ )*PRIVATE KEY(?: BLOCK)?-----|\\z)"},
    {"AWS access key id", "(?<![A-Z0-9])(?:AKIA|ASIA|ABIA|ACCA)[A-Z0-9]{16}(?![A-Z0-9])"},
    {"AWS secret key",
     "(?i)(?:aws[A-Za-z0-9_.\\-]{0,30}?secret|secret[_\\-]?access)[A-Za-z0-9_.\\-]{0,30}[\"']?"
     "[ \\t]*(?:[:=]|=>|[ \\t])[ \\t]*[\"']?([A-Za-z0-9/+]{40})(?![A-Za-z0-9/+=])"},
    {"Google API key", QTPD_B "AIza[0-9A-Za-z_\\-]{35}" QTPD_E},
    {"Azure key",
     "(?i:AccountKey|SharedAccessKey|SharedAccessSignature)=([A-Za-z0-9+/%]{20,}={0,2})"},
    {"Azure key", "(?<![A-Za-z0-9_~.\\-])[A-Za-z0-9_~.\\-]{3}[0-9]Q~[A-Za-z0-9_~.\\-]{31,34}"
                  "(?![A-Za-z0-9_~.\\-])"},
    {"GitHub token",
     QTPD_B "(?:gh[pousr]_[A-Za-z0-9]{36,251}|github_pat_[A-Za-z0-9_]{22,244})" QTPD_E},
    {"GitLab token",
     QTPD_B "(?:glpat|gldt|glrt|glptt|glcbt|glft|glimt|glagent|gloas|glsoat|glffct)-"
            "[A-Za-z0-9_\\-]{20,}(?:\\.[A-Za-z0-9_\\-]+)*"},
    {"Slack webhook",
     "https?://hooks\\.slack\\.com/(?:services|workflows|triggers)/[A-Za-z0-9_/+\\-]+"},
    {"Slack token", QTPD_B "xox(?:[abposr]|e\\.xox[bp]|e)-[A-Za-z0-9\\-]{10,}"},
    {"Stripe key",
     QTPD_B "(?:(?:sk|rk)_(?:live|test)_[A-Za-z0-9]{10,}|whsec_[A-Za-z0-9+/]{24,})" QTPD_E},
    {"npm token", QTPD_B "npm_[A-Za-z0-9]{36}" QTPD_E},
    {"PyPI token", QTPD_B "pypi-AgE[A-Za-z0-9_\\-]{50,}"},
    {"Anthropic key", QTPD_B "sk-ant-(?:api|admin|sid|oat)[0-9]{2}-[A-Za-z0-9_\\-]{20,}"},
    {"OpenAI key",
     QTPD_B "sk-(?:(?:proj|svcacct|admin|None)-[A-Za-z0-9_\\-]{20,}|[A-Za-z0-9]{20,}" QTPD_E ")"},
    {"Hugging Face token", QTPD_B "(?:hf|api_org)_[A-Za-z0-9]{30,}" QTPD_E},
    {"JSON Web Token", QTPD_B "eyJ[A-Za-z0-9_\\-]{8,}\\.eyJ[A-Za-z0-9_\\-]{8,}\\.[A-Za-z0-9_\\-]*"},
    {"Authorization header",
     "(?i)\\b(?:proxy-)?authorization[\"']?[ \\t]*[:=][ \\t]*[\"']?"
     "(?:(?:bearer|basic|token|digest|bot|apikey|key|sso-key)[ \\t]+)?([^\\s\"'\\\\,;]{6,})",
     header_value},
    {"bearer token", "(?i)\\bbearer[ \\t]+([A-Za-z0-9._~+/\\-]{16,}=*)", bearer_token},
    {"password in address",
     "(?i)\\b[a-z][a-z0-9+.\\-]{1,30}://[^\\s:/@\"'<>]*:([^\\s@/\"'<>]+)@[^\\s/@\"'<>]",
     address_password},
    {"password",
     "(?i)(?<![A-Za-z0-9_\\-])(?:password|pwd)[ \\t]*=[ \\t]*([^;\"'\\s()]+)(?=;|[\"']|\\s|$)",
     connection_password},
    {"password", "(?<=\\s)(?:-u|--user)[ \\t]+[\"']?[^\\s:\"']+:([^\\s\"']+)", command_password},
    // An assignment, a member or a flag whose name says what its value is.
    {"secret",
     "(?<![A-Za-z0-9_])(?:--?)?[\"']?([A-Za-z_][A-Za-z0-9_.\\-]*)[\"']?\\]?[ \\t]*(?::=|=>|=|:)[ "
     "\\t]*"
     "(?:\"([^\"\\s\\\\]{4,})\"|'([^'\\s\\\\]{4,})')",
     quoted_assignment},
    {"secret",
     "(?<![A-Za-z0-9_\\-])(?:export[ \\t]+|--?)?([A-Za-z_][A-Za-z0-9_.\\-]*)[ \\t]*(?:=|:[ \\t]+)"
     "(?![\"'])([^\\s\"'`;,&|<>()\\[\\]{}]{4,})",
     bare_assignment},
    {"secret",
     "(?<![A-Za-z0-9_\\-])--?([A-Za-z][A-Za-z0-9_\\-]*)[ \\t]+(?![\"'\\-])"
     "([^\\s\"'`;,&|<>()\\[\\]{}]{4,})",
     bare_assignment},
});

#undef QTPD_B
#undef QTPD_E

} // namespace

std::span<const Detector> builtin_detectors() {
    return kDetectors;
}

} // namespace quietpad::redact
