#pragma once

#include "platform/json.h"
#include "report/report.h"

#include <string>

namespace quietpad::report {

/// The report as a markdown document: a heading naming the range, a line of totals, one section
/// per project with something logged (active time, commits, failed commands, browser errors,
/// notes, agent prompts), one line naming the projects with nothing logged, the timesheet and the
/// sentence explaining the time.
std::string render_markdown(const Report& report);

/// The timesheet as a markdown table: one row per day of the range, one column per project with
/// active time, hours with two decimals, and a total row and column.
std::string render_timesheet(const Report& report);

/// The timesheet as CSV: the header "date,project,hours", then one row per day and project with
/// active time, by day and then in the report's project order.
std::string render_csv(const Report& report);

/// The report as JSON: {"range":{"name","from","to"},"method","gapMinutes","leadInMinutes",
/// "projects":[{"name","entries","activeMinutes","activeByDay":{date:minutes},"commits":[…],
/// "failedCommands":[…],"browserErrors":[…],"notes":[…],"prompts":[…],"untimed":[…]}]}.
OrderedJson to_json(const Report& report);

/// "2 h 05 min", "45 min", "0 min".
std::string duration_text(std::chrono::seconds value);

} // namespace quietpad::report
