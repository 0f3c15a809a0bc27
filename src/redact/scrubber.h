#pragma once

#include "platform/json.h"
#include "redact/redactor.h"

#include <optional>
#include <string>
#include <string_view>

namespace quietpad::redact {

/// The redaction of one piece of work (a capture, a card, a reply): every text it hands over
/// passes through `scrub`, and `record` adds what was replaced to today's tally once at the end.
/// Made from the settings when the work starts, so a change of the settings applies from the
/// next capture on.
class Scrubber {
public:
    /// Redacts as the settings say (nothing when redaction is off).
    static Scrubber from_settings();
    /// The same, from a settings object already read.
    static Scrubber from_settings(const Json& settings);
    /// Redacts with the given redactor, or not at all.
    explicit Scrubber(std::optional<Redactor> redactor) : redactor_(std::move(redactor)) {}

    /// The text with its secrets replaced, counted.
    std::string scrub(std::string_view text);

    /// What was replaced so far.
    const Counts& counts() const { return counts_; }

    /// Adds what was replaced to today's tally and starts counting anew; a failure to count is
    /// ignored.
    void record();

    bool active() const { return redactor_.has_value(); }

private:
    std::optional<Redactor> redactor_;
    Counts counts_;
};

} // namespace quietpad::redact
