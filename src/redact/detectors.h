#pragma once

#include <span>
#include <string_view>

namespace quietpad::redact {

/// What a candidate match is handed to decide on it: the whole match, its first group (the name
/// of an assignment), its last group (the secret, which is what gets replaced) and the kind of
/// the row that found it.
struct Candidate {
    std::string_view whole;
    std::string_view first;
    std::string_view secret;
    std::string_view kind;
};

/// One kind of secret: the name shown in "[redacted: <kind>]" and counted; the words (lower
/// case, "|" between them) of which the text must hold one for the row to be tried at all, or
/// none to try it on every text; the regular expression (PCRE2) that finds it; and, for kinds a
/// pattern alone cannot tell from ordinary text, a check that answers the kind to report (empty:
/// not a secret).
struct Detector {
    std::string_view kind;
    std::string_view keywords;
    std::string_view pattern;
    std::string_view (*check)(const Candidate&) = nullptr;
};

/// The built-in detectors, most specific first: where two find overlapping text, the earlier
/// row's finding is kept, so a GitHub token in an Authorization header is reported as a GitHub
/// token.
std::span<const Detector> builtin_detectors();

/// The rows of vendors' tokens and keys, each known by its prefix or shape.
std::span<const Detector> vendor_detectors();

/// Checks a vendor row may use: the row's kind when the secret looks random (for shapes that
/// ordinary names can take, such as "live_" and forty characters), else none.
std::string_view when_random(const Candidate& c);

} // namespace quietpad::redact
