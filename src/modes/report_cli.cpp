/*
 * Turns the arguments into a report request, runs it and writes the resulting text to standard
 * output. Parsing stops at the first bad argument, before the report is run.
 */
#include "modes/modes.h"
#include "report/output.h"

#include <cstdio>

namespace quietpad::modes {

namespace {

constexpr std::string_view kReportUsage =
    "usage: quietpad --qtpd-report standup|today|week|last-week|FROM..TO [--project NAME]... "
    "[--format markdown|json|csv]";

} // namespace

Result<void> report_cli(const std::vector<std::string>& args) {
    report::ReportRequest request{{}, {}, report::local_today()};
    report::Format format = report::Format::Markdown;
    // A flag of its own, because an empty argument also counts as the range.
    bool have_range = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string const& arg = args[i];
        if (arg == "--project" || arg == "--format") {
            if (i + 1 >= args.size())
                return fail(arg + " needs a value (" + std::string(kReportUsage) + ")");
            // Steps past the value, so the loop never reads it as a range or an option, even when
            // it starts with "--". Projects add up, while a repeated "--format" keeps the last.
            std::string const& value = args[++i];
            if (arg == "--project")
                request.projects.push_back(value);
            else
                format = TRY(report::parse_format(value));
        } else if (!have_range && !arg.starts_with("--")) {
            request.range = arg;
            have_range = true;
        } else {
            // A second range also ends up here.
            return fail("Unknown argument: " + arg + " (" + std::string(kReportUsage) + ")");
        }
    }
    if (!have_range)
        return fail("No range given (" + std::string(kReportUsage) + ")");
    auto const text = TRY(report::run_report(request, format, true));
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return {};
}

} // namespace quietpad::modes
