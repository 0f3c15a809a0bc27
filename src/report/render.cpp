/*
 * Turns a gathered Report into a markdown document, a timesheet table, CSV or JSON, reading only
 * the Report and keeping nothing between calls. The markdown renderer adds up totals, writes a
 * section for each project with entries, names the idle ones, then embeds the same timesheet that
 * can be rendered alone. Times stay in seconds through all sums and are rounded only when written,
 * as minutes or hundredths of an hour, so written parts need not add up to a written total.
 */
#include "report/render.h"

#include <algorithm>
#include <cstdio>

namespace quietpad::report {

namespace {

using namespace std::chrono;

// Indexed by the weekday's C encoding, Sunday 0 to Saturday 6, so the order must stay. The short
// names in tables and lists are the first three letters of these.
constexpr std::string_view kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};

std::string weekday_name(Day day) {
    return std::string(kWeekdays[weekday(day).c_encoding()]);
}

// A standup asked for on a Tuesday covers two days and joins Monday and Tuesday with "and"; on a
// Monday it covers four days and takes the "to" form.
std::string title_of(const DayRange& range) {
    std::string const from = weekday_name(range.from) + " " + day_text(range.from);
    std::string const to = weekday_name(range.to) + " " + day_text(range.to);
    std::string const span = range.from == range.to ? from : from + " to " + to;
    // A standup on a Monday reaches back to Friday: the weekend's work, if any, is in it too.
    if (range.name == "standup")
        return "Standup: " + (range.days() == 2 ? from + " and " + to : span);
    if (range.name == "today")
        return "Today: " + from;
    if (range.name == "week")
        return "This week: " + span;
    if (range.name == "last-week")
        return "Last week: " + span;
    return "Report: " + span;
}

/// Inline code that a backtick inside cannot end early.
std::string code(std::string_view text) {
    // The fence must be longer than any run of backticks in the text: a run of two gives a fence
    // of three, and text without backticks gets a fence of one.
    std::size_t longest = 0, run = 0;
    for (char c : text) {
        run = c == '`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    std::string const fence(longest + 1, '`');
    // A backtick at either end would join the fence and lengthen it. The spaces keep them apart,
    // and markdown drops one from each end when it shows the code.
    bool const pad = text.starts_with('`') || text.ends_with('`');
    return fence + (pad ? " " : "") + std::string(text) + (pad ? " " : "") + fence;
}

/// One line of a list item: line breaks made spaces.
std::string one_line(std::string_view text) {
    std::string out;
    // A line break could end the list item. Each break character becomes one space, so "\r\n"
    // turns into two.
    for (char c : text)
        out += (c == '\n' || c == '\r') ? ' ' : c;
    return out;
}

// Prefix of a list line, ending in a space unless empty, so callers can append the text directly.
// Over several days it reads like "03-05 14:20 ", on a single day "14:20 ", and for an untimed
// item on a single day it is empty. The date needs at least five characters, or substr throws.
std::string when(const LineItem& item, bool many_days) {
    std::string out = many_days ? item.date.substr(5) : "";
    if (!item.time.empty())
        out += (out.empty() ? "" : " ") + item.time;
    return out.empty() ? "" : out + " ";
}

// Adding 1800, half of 3600, before the division does the rounding: 18 seconds give 3600 / 3600 =
// 1, so "0.01", while 17 give 3500 / 3600 = 0, so "0.00". Expects zero or more, since a negative
// remainder would spoil the decimals.
std::string hours_text(seconds value) {
    // Hundredths of an hour, rounded half up, in whole numbers so no float rounding shows.
    long const hundredths = static_cast<long>((value.count() * 100 + 1800) / 3600);
    char text[32];
    std::snprintf(text, sizeof text, "%ld.%02ld", hundredths / 100, hundredths % 100);
    return text;
}

// Rounds to the nearest minute, a half going up: 89 seconds give 119 / 60 = 1, and 90 give 120 /
// 60 = 2.
long whole_minutes(seconds value) {
    return static_cast<long>((value.count() + 30) / 60);
}

/// The project's time and counts: its active time (per day when there are several), its entries,
/// and those whose time could not be read.
std::string time_summary(const ProjectReport& project, const Report& report) {
    bool const many_days = report.range.days() > 1;
    std::string out = "Active time: " + duration_text(project.total_active());
    // Over several days even a single active day is named, as the total alone would not tell which
    // day it was.
    if (project.active.size() > 1 || (many_days && !project.active.empty())) {
        std::string days;
        for (auto const& [day, spent] : project.active)
            // Over more than a week a weekday alone would name two days.
            days += (days.empty() ? "" : ", ") + weekday_name(day).substr(0, 3) +
                    (report.range.days() > 7 ? " " + day_text(day).substr(5) : "") + " " +
                    duration_text(spent);
        out += " (" + days + ")";
    }
    out += ". " + std::to_string(project.entries) + (project.entries == 1 ? " entry" : " entries") +
           ".\n";
    if (!project.untimed.empty())
        out += "\n" + std::to_string(project.untimed.size()) +
               (project.untimed.size() == 1 ? " entry has" : " entries have") +
               " no readable time (edited by hand?): counted here, left out of the time.\n";
    return out;
}

/// One list of a project's section, its heading counting its lines; nothing when empty.
template <class Item, class Line>
void append_list(std::string& out, std::string_view heading, const std::vector<Item>& items,
                 Line&& line) {
    if (items.empty())
        return;
    out += "\n### " + std::string(heading) + " (" + std::to_string(items.size()) + ")\n\n";
    for (auto const& item : items)
        out += "- " + line(item) + "\n";
}

std::string section(const ProjectReport& project, const Report& report) {
    bool const many_days = report.range.days() > 1;
    std::string out = "## " + project.name + "\n\n" + time_summary(project, report);
    append_list(out, "Commits", project.commits, [&](const auto& c) {
        return (many_days ? c.date.substr(5) + " " : "") + one_line(c.subject) + " (" +
               code(c.hash) + ")";
    });
    append_list(out, "Failed commands", project.failed_commands, [](const auto& c) {
        // Breaks are flattened first, so the code span stays within its list line.
        std::string line = code(one_line(c.command));
        line += c.count == 1 ? " failed once" : " failed " + std::to_string(c.count) + " times";
        // The status belongs to the last failure, whatever the earlier ones ended with.
        if (!c.exit_status.empty())
            line += " (exit " + c.exit_status + ")";
        return line;
    });
    append_list(out, "Browser errors", project.browser_errors, [&](const auto& e) {
        std::string line = when(e, many_days) + one_line(e.text);
        if (!e.page.empty())
            line += " on " + code(e.page);
        return line;
    });
    append_list(out, "Notes", project.notes,
                [&](const auto& n) { return when(n, many_days) + one_line(n.text); });
    append_list(out, "Agent prompts", project.prompts,
                [&](const auto& p) { return when(p, many_days) + one_line(p.text); });
    return out;
}

} // namespace

std::string duration_text(seconds value) {
    // Rounded before the unit is chosen, so 3599 seconds become 60 minutes and read "1 h 00 min",
    // not "60 min".
    long const total = whole_minutes(value);
    if (total < 60)
        return std::to_string(total) + " min";
    char text[32];
    std::snprintf(text, sizeof text, "%ld h %02ld min", total / 60, total % 60);
    return text;
}

std::string render_timesheet(const Report& report) {
    // Points into the report, which outlives the call. Projects without active time get no column.
    std::vector<const ProjectReport*> columns;
    for (auto const& project : report.projects)
        if (!project.active.empty())
            columns.push_back(&project);
    if (columns.empty())
        return "No active time in this range.\n";
    std::string out = "| Day |";
    std::string rule = "|---|";
    for (auto const* project : columns) {
        out += " " + project->name + " |";
        rule += "---:|";
    }
    out += " Total |\n" + rule + "---:|\n";
    // Column sums in seconds, index for index with the columns. Three days of 20 minutes print as
    // 0.33 each, yet their sum is 3600 seconds and prints as 1.00.
    std::vector<seconds> sums(columns.size(), seconds(0));
    // Every day of the range gets a row, both ends included; a day without time shows 0.00.
    for (Day day = report.range.from; day <= report.range.to; day += days(1)) {
        seconds row{0};
        out += "| " + weekday_name(day).substr(0, 3) + " " + day_text(day) + " |";
        for (std::size_t i = 0; i < columns.size(); ++i) {
            auto const it = columns[i]->active.find(day);
            seconds const spent = it == columns[i]->active.end() ? seconds(0) : it->second;
            sums[i] += spent;
            row += spent;
            out += " " + hours_text(spent) + " |";
        }
        out += " " + hours_text(row) + " |\n";
    }
    seconds all{0};
    out += "| Total |";
    for (auto const& sum : sums) {
        all += sum;
        out += " " + hours_text(sum) + " |";
    }
    out += " " + hours_text(all) + " |\n";
    return out;
}

// Unlike the table, this skips a day on which a project has no time, so a range without active
// time yields the header alone.
std::string render_csv(const Report& report) {
    std::string out = "date,project,hours\n";
    for (Day day = report.range.from; day <= report.range.to; day += days(1))
        for (auto const& project : report.projects) {
            auto const it = project.active.find(day);
            if (it == project.active.end())
                continue;
            std::string name = project.name;
            // A comma, a quote or a line break in a name would break up the row. Such a name is
            // put in quotes and its own quotes are doubled: a"b becomes "a""b".
            if (name.find_first_of(",\"\n\r") != std::string::npos) {
                std::string quoted = "\"";
                for (char c : name)
                    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
                name = quoted + "\"";
            }
            out += day_text(day) + "," + name + "," + hours_text(it->second) + "\n";
        }
    return out;
}

std::string render_markdown(const Report& report) {
    std::string out = "# " + title_of(report.range) + "\n";
    std::size_t entries = 0, busy = 0;
    seconds active{0};
    for (auto const& project : report.projects) {
        entries += project.entries;
        busy += project.entries > 0;
        active += project.total_active();
    }
    if (entries > 0)
        out += "\n" + std::to_string(entries) + (entries == 1 ? " entry" : " entries") + " in " +
               std::to_string(busy) + (busy == 1 ? " project" : " projects") + ", " +
               duration_text(active) + " of active time.\n";
    std::vector<std::string> idle;
    for (auto const& project : report.projects) {
        // Tested on entries, not on active time: a project whose entries are all untimed still
        // gets its section.
        if (project.entries == 0) {
            idle.push_back(project.name);
            continue;
        }
        out += "\n" + section(project, report);
    }
    // With every project idle, one general sentence replaces the list of their names.
    if (report.projects.empty() || idle.size() == report.projects.size())
        out += "\nNothing logged in this range.\n";
    else if (!idle.empty()) {
        out += "\nNothing logged: ";
        for (std::size_t i = 0; i < idle.size(); ++i)
            out += (i ? ", " : "") + idle[i];
        out += ".\n";
    }
    out += "\n## Timesheet (hours)\n\n" + render_timesheet(report);
    out += "\n" + method_sentence(report.rule) + "\n";
    // Counted first so that the heading appears only with something under it. The sections give
    // the number of these entries; this list gives their paths.
    std::size_t untimed = 0;
    for (auto const& project : report.projects)
        untimed += project.untimed.size();
    if (untimed > 0) {
        out += "\nLeft out of the time, for a missing or malformed timestamp:\n\n";
        for (auto const& project : report.projects)
            for (auto const& path : project.untimed)
                out += "- " + project.name + ": " + code(path) + "\n";
    }
    return out;
}

// Minutes are rounded separately for each day and for the total, so they can differ: two days of
// 90 seconds give 2 and 2 by day, but 3 as activeMinutes.
OrderedJson to_json(const Report& report) {
    OrderedJson projects = OrderedJson::array();
    for (auto const& project : report.projects) {
        OrderedJson by_day = OrderedJson::object();
        for (auto const& [day, spent] : project.active)
            by_day[day_text(day)] = whole_minutes(spent);
        OrderedJson commits = OrderedJson::array();
        for (auto const& c : project.commits)
            commits.push_back({{"hash", c.hash}, {"subject", c.subject}, {"date", c.date}});
        OrderedJson commands = OrderedJson::array();
        for (auto const& c : project.failed_commands)
            commands.push_back(
                {{"command", c.command}, {"count", c.count}, {"exitStatus", c.exit_status}});
        // Shared by browser errors, notes and prompts. "time" is written even when empty, while
        // "page" is left out when there is none.
        auto lines = [](const std::vector<LineItem>& items) {
            OrderedJson out = OrderedJson::array();
            for (auto const& item : items) {
                OrderedJson line{{"date", item.date}, {"time", item.time}, {"text", item.text}};
                if (!item.page.empty())
                    line["page"] = item.page;
                out.push_back(std::move(line));
            }
            return out;
        };
        projects.push_back({{"name", project.name},
                            {"entries", project.entries},
                            {"activeMinutes", whole_minutes(project.total_active())},
                            {"activeByDay", std::move(by_day)},
                            {"commits", std::move(commits)},
                            {"failedCommands", std::move(commands)},
                            {"browserErrors", lines(project.browser_errors)},
                            {"notes", lines(project.notes)},
                            {"prompts", lines(project.prompts)},
                            {"untimed", project.untimed}});
    }
    return OrderedJson{{"range",
                        {{"name", report.range.name},
                         {"from", day_text(report.range.from)},
                         {"to", day_text(report.range.to)}}},
                       {"method", method_sentence(report.rule)},
                       {"gapMinutes", report.rule.gap.count()},
                       {"leadInMinutes", report.rule.lead_in.count()},
                       {"projects", std::move(projects)}};
}

} // namespace quietpad::report
