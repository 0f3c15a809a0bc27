#pragma once

#include "platform/result.h"
#include "report/active_time.h"
#include "report/range.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quietpad::report {

/// A commit, listed once however many entries name it.
struct CommitItem {
    std::string hash;
    std::string subject; ///< the entry's title
    std::string date;
};

/// A failed command, listed once with how often it failed in the range.
struct CommandItem {
    std::string command;
    std::size_t count = 0;
    std::string exit_status; ///< of its last failure
};

/// A browser error, a note or an agent prompt: its day, time of day ("HH:MM", empty when the
/// entry has no readable time) and the line it is listed by.
struct LineItem {
    std::string date;
    std::string time;
    std::string text;
    std::string page; ///< a browser error's page, when it names one
};

/// What one project did in the range.
struct ProjectReport {
    std::string name;
    std::size_t entries = 0;
    std::vector<CommitItem> commits;
    std::vector<CommandItem> failed_commands;
    std::vector<LineItem> browser_errors;
    std::vector<LineItem> notes;
    std::vector<LineItem> prompts;
    /// Active time per day of the range; days without any are left out.
    std::map<Day, std::chrono::seconds> active;
    /// Entries whose time could not be read, as "DATE/SESSION/FILE": counted and listed, left
    /// out of the time.
    std::vector<std::string> untimed;

    std::chrono::seconds total_active() const;
};

/// A whole report.
struct Report {
    DayRange range;
    TimeRule rule;
    std::vector<ProjectReport> projects; ///< in the order asked, or the log's order for all
};

/// What a report is asked for.
struct ReportRequest {
    std::string range;                 ///< as `parse_range` reads it
    std::vector<std::string> projects; ///< empty: every project
    Day today;                         ///< the day "today" counts from
};

/// The projects a report can name: the watched folders' project names in their order, then the
/// other project folders under the data root (a project no longer watched keeps its log), by
/// name.
[[nodiscard]] Result<std::vector<std::string>> known_projects();

/// Reads the entries of the range's day folders (and only those) of every asked project and
/// gathers them. The time rule comes from the settings. Fails with the range's error, "Unknown
/// project: …" or the file system's text.
[[nodiscard]] Result<Report> build_report(const ReportRequest& request);

/// The report of `projects` over `range` under the data root `root`, timed by `rule`: what
/// `build_report` answers once it has read the settings.
[[nodiscard]] Result<Report> gather_report(const std::filesystem::path& root,
                                           const std::vector<std::string>& projects,
                                           const DayRange& range, const TimeRule& rule);

} // namespace quietpad::report
