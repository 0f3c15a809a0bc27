#pragma once

#include "platform/json.h"
#include "platform/result.h"
#include "redact/redactor.h"

#include <optional>
#include <string>

namespace quietpad::redact {

/// What the settings say about secrets.
struct Privacy {
    /// Whether secrets are replaced at all; on unless the user turned it off.
    bool redaction = true;
    Rules rules;
};

/// The "privacy" member of the settings; the defaults where it or a part of it is missing or of
/// the wrong type. Patterns that do not compile are left out (they are refused when saved, so
/// only a hand edit brings one).
Privacy read_privacy();

/// The same, from a settings object already read.
Privacy privacy_from_settings(const Json& settings);

/// Stores the "privacy" member under the settings' lock. Fails, storing nothing, with
/// `check_pattern`'s text for the first pattern that does not compile; blank lines are dropped.
[[nodiscard]] Result<void> write_privacy(const Privacy& privacy);

/// The redactor the settings ask for, or none when redaction is off.
std::optional<Redactor> redactor_from_settings();

/// The same, from a settings object already read.
std::optional<Redactor> redactor_from_settings(const Json& settings);

/// Today's redactions by kind, summed over every process that redacted (the window, the hooks,
/// the MCP server); empty on a new day.
Counts today_counts();

/// Adds to today's tally, kept in "redactions.json" beside the settings, under its lock. Counting
/// is a courtesy: callers ignore a failure.
[[nodiscard]] Result<void> add_to_today(const Counts& counts);

} // namespace quietpad::redact
