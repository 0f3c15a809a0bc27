#pragma once

#include <span>
#include <string_view>

namespace quietpad::redact {

/// What a candidate match is handed to decide on it: the whole match, its first group (the name
/// of an assignment) and its last group (the secret, which is what gets replaced).
struct Candidate {
    std::string_view whole;
    std::string_view first;
    std::string_view secret;
};

/// One kind of secret: the name shown in "[redacted: <kind>]" and counted, the regular
/// expression (PCRE2) that finds it, and, for kinds a pattern alone cannot tell from ordinary
/// text, a check that answers the kind to report (empty: not a secret).
struct Detector {
    std::string_view kind;
    std::string_view pattern;
    std::string_view (*check)(const Candidate&) = nullptr;
};

/// The built-in detectors, most specific first: where two find overlapping text, the earlier
/// row's finding is kept, so a GitHub token in an Authorization header is reported as a GitHub
/// token.
std::span<const Detector> builtin_detectors();

} // namespace quietpad::redact
