/*
 * Offers the report module to agents as a tool: one function turns arguments into a report request
 * and returns its text, the other builds the table entry for it. The two must agree, because
 * call_tool checks arguments against the entry's schema before the function reads them.
 */
#include "mcp/report_tool.h"

#include "mcp/arguments.h"
#include "mcp/reply_limit.h"
#include "report/output.h"

namespace quietpad::mcp {

ToolOutput report_tool(const Json& arguments) {
    report::ReportRequest request{
        text_argument(arguments, "range").value_or(""), {}, report::local_today()};
    // Leaving projects out keeps the list empty, which the schema describes as every project. Each
    // name is taken as a string on the strength of the earlier schema check; get would throw on
    // anything else.
    if (auto const it = arguments.find("projects"); it != arguments.end())
        for (auto const& name : *it)
            request.projects.push_back(name.get<std::string>());
    auto const format =
        TRY(report::parse_format(text_argument(arguments, "format").value_or("markdown")));
    auto text = TRY(report::run_report(request, format, true));
    // Cut here for the sake of the particular hint; call_tool caps again at the same limit, which
    // leaves a text that already fits as it is.
    return cap_reply(std::move(text), "ask for a shorter range or fewer projects.");
}

Tool report_tool_entry() {
    OrderedJson const text{{"type", "string"}};
    OrderedJson properties{
        {"range",
         {{"type", "string"},
          {"minLength", 1},
          {"description",
           "The days: \"standup\" (the last working day before today, Friday on a Monday, and "
           "today so far), \"today\", \"week\" (this week from Monday), \"last-week\", or "
           "\"FROM..TO\" with dates as YYYY-MM-DD (at most 366 days)."}}},
        {"projects",
         {{"type", "array"},
          {"items", text},
          {"description", "Project names as list_projects shows them (default: every project)."}}},
        {"format",
         {{"type", "string"},
          {"enum", {"markdown", "json", "csv"}},
          {"description", "markdown (default), json, or csv for the timesheet alone."}}}};
    // without_context fits a function taking arguments alone to the run call, which also passes a
    // ToolContext.
    return Tool{"report",
                "Report what was done",
                "Reports what the developer did over a range of days across projects: per project "
                "the commits (subject, short hash), the failed commands with how often they "
                "failed, browser errors, notes, coding-agent prompts and the active time, with a "
                "timesheet of hours per project per day. Use it for \"what did I do yesterday\" "
                "(range \"standup\"), a weekly report or a timesheet.",
                OrderedJson{{"type", "object"},
                            {"properties", std::move(properties)},
                            {"required", {"range"}},
                            {"additionalProperties", false}},
                Effect::ReadOnly,
                without_context<report_tool>};
}

} // namespace quietpad::mcp
