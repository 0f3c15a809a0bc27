/*
 * Runs each text through an optional redactor and sums the findings by kind across calls until
 * they are recorded.
 */
#include "redact/scrubber.h"

#include "redact/privacy.h"

namespace quietpad::redact {

Scrubber Scrubber::from_settings() {
    return Scrubber(redactor_from_settings());
}

Scrubber Scrubber::from_settings(const Json& settings) {
    return Scrubber(redactor_from_settings(settings));
}

std::string Scrubber::scrub(std::string_view text) {
    if (!redactor_)
        return std::string(text);
    auto redacted = redactor_->apply(text);
    for (auto const& f : redacted.findings)
        ++counts_[f.kind];
    return std::move(redacted.text);
}

void Scrubber::record() {
    (void)add_to_today(counts_);
    // Cleared even when adding failed; otherwise a second call would add the same counts again.
    counts_.clear();
}

} // namespace quietpad::redact
