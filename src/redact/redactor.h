#pragma once

#include "platform/result.h"
#include "redact/pattern.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::redact {

/// The text a secret is replaced by: "[redacted: <kind>]".
std::string marker(std::string_view kind);

/// The kind reported for a match of one of the user's own patterns.
inline constexpr std::string_view kOwnPatternKind = "own pattern";

/// One secret found: its kind and where it lies in the text, in bytes.
struct Finding {
    std::string kind;
    std::size_t begin = 0;
    std::size_t end = 0;
};

/// How many secrets of each kind a text held.
using Counts = std::map<std::string, std::size_t>;

/// A text with its secrets replaced, and what was replaced.
struct Redacted {
    std::string text;
    std::vector<Finding> findings;
};

/// The user's additions to the built-in detectors.
struct Rules {
    /// Regular expressions (PCRE2), one a secret; when one has capture groups, only what its
    /// last group that took part matched is replaced.
    std::vector<std::string> own_patterns;
    /// Texts never replaced: a finding whose text holds one of these is kept as it is.
    std::vector<std::string> allowed;
};

/// Finds secrets with the built-in detectors and the user's rules, and replaces each by
/// `marker(kind)`, leaving every other byte as it was. Cheap to copy; safe to use from several
/// threads at once.
class Redactor {
public:
    /// The built-in detectors alone.
    Redactor();

    /// The built-in detectors and the rules; fails naming the first own pattern that does not
    /// compile and why (`check_pattern`'s text).
    [[nodiscard]] static Result<Redactor> with_rules(const Rules& rules);

    /// The secrets in the text, by position, none overlapping another.
    std::vector<Finding> find(std::string_view text) const;

    /// The text with every secret replaced.
    Redacted apply(std::string_view text) const;

private:
    std::vector<Pattern> own_;
    std::vector<std::string> allowed_;
};

/// Checks one of the user's patterns: fails with "Pattern \"…\": <what is wrong> at character N"
/// when it does not compile, and with "Pattern \"…\" matches empty text" when it would match
/// nothing at all (which would otherwise replace every gap between two characters).
[[nodiscard]] Result<void> check_pattern(std::string_view pattern);

/// The findings counted by kind.
Counts count_by_kind(const std::vector<Finding>& findings);

} // namespace quietpad::redact
