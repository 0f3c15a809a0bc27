/*
 * Builds a Report from the log on disk. The request's range and project names are checked first,
 * then each project's day folders, sessions and entries are read in order and fed to a gatherer,
 * which files every entry by kind and collects the capture times. Active time is worked out only
 * at the end, once all of a project's times are known. An error passed up by TRY ends the whole
 * report, so callers get a complete one or none.
 */
#include "report/report.h"

#include "report/entry_kind.h"
#include "storage/projects.h"
#include "storage/sessions.h"
#include "storage/settings_value.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace quietpad::report {

namespace fs = std::filesystem;

namespace {

using namespace std::chrono;

// Call with the result of parsing this entry's timestamp: only a parsed one is taken to be long
// enough to hold "HH:MM" at offset 11. Otherwise the time is empty.
std::string time_of_day(const storage::SessionEntry& entry,
                        const std::optional<CaptureTime>& when) {
    if (!when)
        return {};
    return entry.timestamp.substr(11, 5);
}

/// Gathers one project's entries, day by day in order.
class ProjectGatherer {
public:
    explicit ProjectGatherer(std::string name) { m_report.name = std::move(name); }

    void add(const std::string& date, const std::string& session,
             const storage::SessionEntry& entry) {
        // Counted before anything is sorted out, so untimed entries and repeated commits are
        // included.
        ++m_report.entries;
        auto const when = parse_timestamp(entry.timestamp);
        if (when)
            m_times.push_back(*when);
        else
            m_report.untimed.push_back(date + "/" + session + "/" +
                                       entry.markdown_path.filename().string());
        auto const facts = read_facts(entry);
        std::string const time = time_of_day(entry, when);
        switch (facts.kind) {
        case EntryKind::Commit:
            // The first entry naming a commit supplies its title and date; later ones add only to
            // the entry count.
            if (m_commits.insert(facts.commit).second)
                m_report.commits.push_back({facts.commit, entry.title, date});
            break;
        case EntryKind::FailedCommand: {
            // The map holds an index into failed_commands, not a pointer, because the vector may
            // move its items as it grows. The size before the push is the new item's index: the
            // third distinct command gets 2.
            auto const [it, added] =
                m_commands.try_emplace(facts.command, m_report.failed_commands.size());
            if (added)
                m_report.failed_commands.push_back({facts.command, 0, {}});
            auto& item = m_report.failed_commands[it->second];
            ++item.count;
            // Overwritten at each failure, so the last entry read decides; this relies on entries
            // being added in order.
            item.exit_status = facts.exit_status;
            break;
        }
        case EntryKind::BrowserError:
            m_report.browser_errors.push_back({date, time, entry.title, facts.page});
            break;
        case EntryKind::AgentPrompt:
            m_report.prompts.push_back({date, time, first_line(entry.summary), {}});
            break;
        case EntryKind::Note:
            m_report.notes.push_back({date, time, entry.title, {}});
            break;
        }
    }

    // Call once, after the last add: it moves the times and the report out. The days come from the
    // capture times, not from the folders the entries lay in, so those outside the range are
    // dropped here, as are days with no time.
    ProjectReport finish(const DayRange& range, const TimeRule& rule) {
        for (auto const& [day, spent] : active_time(std::move(m_times), rule))
            if (day >= range.from && day <= range.to && spent > seconds(0))
                m_report.active[day] = spent;
        return std::move(m_report);
    }

private:
    ProjectReport m_report;
    std::vector<CaptureTime> m_times;
    std::set<std::string> m_commits;
    std::unordered_map<std::string, std::size_t> m_commands;
};

Result<ProjectReport> gather(const fs::path& root, const std::string& project,
                             const DayRange& range, const TimeRule& rule) {
    ProjectGatherer gatherer(project);
    auto const folder = TRY(storage::project_dir(root, project));
    for (Day day = range.from; day <= range.to; day += days(1)) {
        std::string const date = day_text(day);
        // With an error code the check does not throw; a day whose folder is absent is simply
        // skipped.
        std::error_code ec;
        if (!fs::is_directory(folder / date, ec))
            continue;
        auto const sessions = TRY(storage::list_session_ids(root, project, date));
        for (auto const& session : sessions) {
            // In the order written: by id, which is the order of capture within a session.
            auto const entries = TRY(storage::read_session(root, project, date, session));
            for (auto const& entry : entries)
                gatherer.add(date, session, entry);
        }
    }
    return gatherer.finish(range, rule);
}

std::string known_list(const std::vector<std::string>& known) {
    if (known.empty())
        return "no project has a log yet";
    std::string out = "known: ";
    for (std::size_t i = 0; i < known.size(); ++i)
        out += (i ? ", " : "") + known[i];
    return out;
}

} // namespace

seconds ProjectReport::total_active() const {
    seconds total{0};
    for (auto const& [day, spent] : active)
        total += spent;
    return total;
}

namespace {

Result<std::vector<std::string>> known_projects(storage::Settings& settings) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (auto const& named : storage::name_projects(settings.watched_folders(), settings.json()))
        if (seen.insert(named.name).second)
            names.push_back(named.name);
    auto const root = TRY(settings.data_root());
    std::error_code ec;
    std::vector<std::string> others;
    // Errors end the loop instead of throwing: if the root cannot be opened the iterator starts at
    // its end, and the watched projects are still returned.
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        auto const name = it->path().filename().string();
        if (!it->is_directory(kind) || name.starts_with('.'))
            continue;
        if (!seen.contains(name))
            others.push_back(name);
    }
    // Directory iteration has no set order, so the folders are sorted among themselves and put
    // after the watched projects.
    std::sort(others.begin(), others.end());
    names.insert(names.end(), others.begin(), others.end());
    return names;
}

} // namespace

Result<std::vector<std::string>> known_projects() {
    auto settings = storage::Settings::read();
    return known_projects(settings);
}

Result<Report> gather_report(const fs::path& root, const std::vector<std::string>& projects,
                             const DayRange& range, const TimeRule& rule) {
    Report report{range, rule, {}};
    for (auto const& project : projects)
        report.projects.push_back(TRY(gather(root, project, range, rule)));
    return report;
}

Result<Report> build_report(const ReportRequest& request) {
    auto const range = TRY(parse_range(request.range, request.today));
    // One reading of the settings serves the whole report.
    auto settings = storage::Settings::read();
    auto const known = TRY(known_projects(settings));
    std::vector<std::string> projects;
    for (auto const& name : request.projects) {
        if (std::find(known.begin(), known.end(), name) == known.end())
            return fail("Unknown project: " + name + " (" + known_list(known) + ")");
        // A name asked for twice is reported once, at its first place: a, b, a gives a, b.
        if (std::find(projects.begin(), projects.end(), name) == projects.end())
            projects.push_back(name);
    }
    if (request.projects.empty())
        projects = known;
    TimeRule const rule{minutes(settings.report_gap_minutes()),
                        minutes(settings.report_lead_in_minutes())};
    return gather_report(TRY(settings.data_root()), projects, range, rule);
}

} // namespace quietpad::report
