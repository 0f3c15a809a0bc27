#pragma once

#include "platform/json.h"
#include "platform/result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quietpad::commands {

/// "get_report": the report of the range over the projects (all when empty) from today, as the
/// JSON of `report::run_report` (with the document in "markdown"); narrated when `narrative` is
/// true and a model server is set. Blocking while the model drafts.
[[nodiscard]] Result<OrderedJson>
get_report(const std::string& range, const std::vector<std::string>& projects, bool narrative);

/// "get_report_settings": {"gapMinutes","leadInMinutes"}.
OrderedJson get_report_settings();

/// "set_report_settings": stores both and answers them as `get_report_settings` does.
[[nodiscard]] Result<OrderedJson> set_report_settings(std::int64_t gap_minutes,
                                                      std::int64_t lead_in_minutes);

} // namespace quietpad::commands
