/*
 * Finds secrets in a text and replaces each with a marker naming its kind. The built-in detectors
 * are compiled on first use and shared by all redactors, while a Redactor itself holds just the
 * user's patterns and allowed texts. find gathers candidates from both, settles overlaps by rank,
 * drops what is allowed and returns the rest in text order; apply relies on that order to rebuild
 * the text in one pass. check_pattern is the gate with_rules puts each of the user's patterns
 * through.
 */
#include "redact/redactor.h"

#include "platform/utf8.h"
#include "redact/detectors.h"
#include "redact/keywords.h"

#include <algorithm>
#include <optional>

namespace quietpad::redact {

namespace {

/// The built-in detectors, compiled once per process. A pattern that failed to compile would be
/// a fault of this file, caught by its tests; it is left out rather than taking a capture down.
struct Compiled {
    const Detector* detector;
    Pattern pattern;
};

struct Detectors {
    std::vector<Compiled> rows;
    KeywordIndex keywords;
};

const Detectors& compiled_detectors() {
    static const Detectors compiled = [] {
        Detectors out;
        std::vector<std::string_view> keywords;
        // rows and keywords grow together, and only for patterns that compile, so the index's
        // answer for row i belongs to rows[i]. The address of d is kept, so the table behind the
        // span has to live as long as this static.
        for (auto const& d : builtin_detectors())
            if (auto p = Pattern::compile(d.pattern)) {
                out.rows.push_back({&d, std::move(*p)});
                keywords.push_back(d.keywords);
            }
        out.keywords = KeywordIndex(keywords);
        return out;
    }();
    return compiled;
}

std::string_view view(std::string_view text, Span span) {
    return text.substr(span.begin, span.end - span.begin);
}

/// A found secret with the rank of the rule that found it; lower ranks win overlaps.
struct Ranked {
    Finding finding;
    Span name; ///< the match's first group when it is neither the whole nor the secret
    std::size_t rank;
};

bool same(Span a, Span b) {
    return a.begin == b.begin && a.end == b.end;
}

// For a match of `password=hunter2` with a group on each side of the sign, this is the span of
// `password`. With one group, first and last coincide, and with none, first is the whole match;
// both give the empty span.
Span name_of(const Match& m) {
    return same(m.first, m.whole) || same(m.first, m.last) ? Span{} : m.first;
}

} // namespace

std::string marker(std::string_view kind) {
    return "[redacted: " + std::string(kind) + "]";
}

Redactor::Redactor() = default;

Result<Redactor> Redactor::with_rules(const Rules& rules) {
    Redactor redactor;
    for (auto const& source : rules.own_patterns) {
        TRY(check_pattern(source));
        redactor.own_.push_back(TRY(Pattern::compile(source)));
    }
    // An empty text is contained in every secret, so letting one through would allow everything.
    for (auto const& allowed : rules.allowed)
        if (!allowed.empty())
            redactor.allowed_.push_back(allowed);
    return redactor;
}

std::vector<Finding> Redactor::find(std::string_view text) const {
    std::vector<Ranked> candidates;
    auto const& detectors = compiled_detectors();
    auto const to_try = detectors.keywords.rows_to_try(text);
    auto const encoding = platform::is_valid_utf8(text) ? Encoding::Utf8 : Encoding::NotUtf8;
    std::size_t rank = 0;
    for (auto const& [detector, pattern] : detectors.rows) {
        // The rank is also the row's index in to_try, so it has to advance for skipped rows as
        // well.
        if (!to_try[rank]) {
            ++rank;
            continue;
        }
        pattern.for_each(
            text,
            [&](const Match& m) {
                // Answering false makes the scan resume inside this match, so a secret further on
                // in it can still be found. The same goes for a match the check rejects.
                if (m.last.end == m.last.begin)
                    return false;
                std::string_view kind = detector->kind;
                if (detector->check != nullptr) {
                    Candidate const candidate{view(text, m.whole), view(text, m.first),
                                              view(text, m.last), detector->kind};
                    kind = detector->check(candidate);
                    if (kind.empty())
                        return false;
                }
                candidates.push_back(
                    {{std::string(kind), m.last.begin, m.last.end}, name_of(m), rank});
                return true;
            },
            encoding);
        ++rank;
    }
    // rank now equals the number of built-in rows, and all the user's patterns share it: they lose
    // an overlap to any built-in detector, and among themselves the earlier text wins.
    for (auto const& pattern : own_) {
        pattern.for_each(
            text,
            [&](const Match& m) {
                if (m.last.end > m.last.begin)
                    candidates.push_back(
                        {{std::string(kOwnPatternKind), m.last.begin, m.last.end}, Span{}, rank});
            },
            encoding);
    }

    // The most specific rule wins where two overlap; among equals, the earlier text. A match that
    // reads a secret found before as its name (`-pS3cretPass shop` read as a flag named
    // "pS3cretPass") is dropped too.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Ranked& a, const Ranked& b) {
        // Equal rank and equal start leave the order to the stable sort, so of two such own
        // patterns the one listed first wins.
        return a.rank != b.rank ? a.rank < b.rank : a.finding.begin < b.finding.begin;
    });
    std::vector<Finding> kept;
    for (auto& c : candidates) {
        auto const& f = c.finding;
        auto const& n = c.name;
        // Ends are exclusive, so 3..7 and 7..9 do not overlap. An empty name is 0..0 and overlaps
        // nothing, as no k.begin is below 0.
        bool const overlaps = std::any_of(kept.begin(), kept.end(), [&](const Finding& k) {
            return (f.begin < k.end && k.begin < f.end) || (n.begin < k.end && k.begin < n.end);
        });
        if (overlaps)
            continue;
        auto const secret = text.substr(f.begin, f.end - f.begin);
        // An allowed text need only occur within the secret, with case as written: `example`
        // allows `my-example-key`.
        bool const allowed = std::any_of(allowed_.begin(), allowed_.end(), [&](const auto& a) {
            return secret.find(a) != std::string_view::npos;
        });
        if (!allowed)
            kept.push_back(std::move(c.finding));
    }
    std::sort(kept.begin(), kept.end(),
              [](const Finding& a, const Finding& b) { return a.begin < b.begin; });
    return kept;
}

Redacted Redactor::apply(std::string_view text) const {
    Redacted out;
    out.findings = find(text);
    if (out.findings.empty()) {
        out.text = std::string(text);
        return out;
    }
    // at is the end of the last secret copied past. With one finding at 4..7 in `key=abc!`, the
    // loop adds `key=` and the marker, and the tail after it adds `!`. Findings out of order or
    // overlapping would make f.begin - at wrap.
    std::size_t at = 0;
    for (auto const& f : out.findings) {
        out.text.append(text.substr(at, f.begin - at));
        out.text += marker(f.kind);
        at = f.end;
    }
    out.text.append(text.substr(at));
    return out;
}

Result<void> check_pattern(std::string_view pattern) {
    auto const quoted = "Pattern \"" + std::string(pattern) + "\"";
    auto compiled = Pattern::compile(pattern);
    if (!compiled)
        return fail(quoted + ": " + compiled.error());
    // Searching the empty text calls back once if the pattern can match there: `a*` does and is
    // refused, `a+` does not and passes.
    bool empty = false;
    compiled->for_each("", [&](const Match&) { empty = true; });
    if (empty)
        return fail(quoted + " matches empty text");
    return {};
}

Counts count_by_kind(const std::vector<Finding>& findings) {
    Counts counts;
    for (auto const& f : findings)
        ++counts[f.kind];
    return counts;
}

} // namespace quietpad::redact
