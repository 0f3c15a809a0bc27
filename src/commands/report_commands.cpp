/*
 * Serves reports and the two report settings kept in minutes. A report is built first and its
 * document written from that result, so a failed build returns before any drafting starts.
 */
#include "commands/report_commands.h"

#include "report/output.h"
#include "storage/settings.h"

#include <algorithm>

namespace quietpad::commands {

Result<OrderedJson> get_report(const std::string& range, const std::vector<std::string>& projects,
                               bool narrative) {
    auto const built =
        TRY(report::build_report(report::ReportRequest{range, projects, report::local_today()}));
    return report::report_json(built, report::write_document(built, narrative));
}

OrderedJson get_report_settings() {
    return OrderedJson{{"gapMinutes", storage::settings::report_gap_minutes()},
                       {"leadInMinutes", storage::settings::report_lead_in_minutes()}};
}

Result<OrderedJson> set_report_settings(std::int64_t gap_minutes, std::int64_t lead_in_minutes) {
    // Clamping comes before the narrowing to int: 5'000'000'000 becomes 100'000 instead of a value
    // that does not fit, and -7 becomes -1.
    auto const clamp = [](std::int64_t value) {
        return static_cast<int>(std::clamp<std::int64_t>(value, -1, 100'000));
    };
    TRY(storage::settings::set_report_minutes(clamp(gap_minutes), clamp(lead_in_minutes)));
    return get_report_settings();
}

} // namespace quietpad::commands
