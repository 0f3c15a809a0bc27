#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::ai {

/// One entry as the compile view sends it: "## <title>\n\n<summary>" (a week's title begins with
/// its day in square brackets), and its tag when the view gave one.
struct DigestEntry {
    std::string text;
    std::string tag;
};

/// A postmortem made without the model, so that compiling works with no model server: the
/// commits, the failing commands with how often each failed, the notes, then every entry in full
/// grouped by tag (tags in order of first appearance). The facts come from the facts block every
/// entry carries (see capture_facts.h). When `reason` is given, the model was asked and failed:
/// one line says why. `heading` is the document's first-level heading: what the entries cover.
std::string session_digest(const std::vector<DigestEntry>& entries,
                           std::optional<std::string_view> reason,
                           std::string_view heading = "Session digest");

} // namespace quietpad::ai
