/*
 * Turns tool calls on the log into text an agent can read. A call's arguments go through
 * project_of() first, which settles the project, and TRY hands an error straight back as the
 * tool's failure. Searching and reading then build one item per entry and leave the fitting to the
 * size limit to fit_listing(), while a note goes through add_note() and is answered with the entry
 * it made. Nothing is kept here between calls; the searcher comes in with the caller's context.
 */
#include "mcp/log_tools.h"

#include "log/days.h"
#include "log/search.h"
#include "mcp/arguments.h"
#include "mcp/project_ref.h"
#include "mcp/reply_limit.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "storage/entry_order.h"
#include "storage/sessions.h"

#include <algorithm>
#include <chrono>

namespace quietpad::mcp {

namespace {

using Entry = storage::SessionEntry;

constexpr std::int64_t kDefaultSearchLimit = 20;
// Days offered when the asked day has no entries.
constexpr std::size_t kRecentDays = 7;

// What a reply cut at the size limit says to ask instead.
constexpr ListingWords kSearchWords{
    "entry", "entries",
    "narrow the query or lower \"limit\", or read one day or session with read_log."};
constexpr ListingWords kDayWords{"entry", "entries",
                                 "pass a session, or find the entries with search_log."};
constexpr ListingWords kSessionWords{"entry", "entries",
                                     "find the entries you need with search_log."};

// The local date now, asked again on every call, so a server running across midnight moves on to
// the new day.
std::string today() {
    return platform::local_date(std::chrono::system_clock::now());
}

// An absent "project" stays an empty optional, which makes resolve_project() choose by the current
// directory; an empty string would be checked as a name instead.
Result<ProjectRef> project_of(const Json& arguments) {
    return resolve_project(text_argument(arguments, "project"));
}

std::string join(const std::vector<std::string>& items, std::string_view separator) {
    std::string out;
    for (auto const& item : items) {
        if (!out.empty())
            out += separator;
        out += item;
    }
    return out;
}

void append_entry(std::string& out, const Entry& entry, std::string_view heading) {
    out += heading;
    out += ' ';
    out += entry.id;
    out += " · ";
    out += entry.tag;
    out += " · ";
    out += entry.title;
    out += " · ";
    out += entry.timestamp;
    out += "\n\n";
    out += entry.summary;
    // The summary's last line has to end before the blank line that separates entries, and a
    // summary that already ends in a newline must not get a second one here.
    if (!entry.summary.empty() && entry.summary.back() != '\n')
        out += '\n';
    out += '\n';
}

// The answer for a day without entries points at the days that have some, so the agent's next
// call can name one.
Result<std::string> empty_day(const std::string& project, const std::string& date) {
    auto dates = TRY(log::list_dates(project));
    std::string out = "No entries on " + date + " in project " + project + ".";
    if (dates.empty())
        return out + " The project's log is empty.";
    // The dates come newest first, so cutting the tail keeps the latest: of 12 days, the 7 most
    // recent are named.
    if (dates.size() > kRecentDays)
        dates.resize(kRecentDays);
    return out + " Latest days with entries: " + join(dates, ", ") + ".";
}

} // namespace

ToolOutput list_projects_tool() {
    auto const projects = watched_projects();
    if (projects.empty())
        return "No watched projects. Add a folder to watch in Quietpad's settings.";
    std::string out = "Watched projects (name: folder):\n";
    for (auto const& project : projects)
        out += "- " + project.name + ": " + platform::display(project.folder) + "\n";
    // Asking resolve_project() itself keeps this line in step with what a call without a project
    // gets. When it fails, the line is left out and the listing still succeeds.
    auto const fallback = resolve_project(std::nullopt);
    if (fallback)
        out += "\nWithout \"project\", the tools use " + fallback->name + ".\n";
    return out;
}

ToolOutput search_log_tool(const Json& arguments, ToolContext& context) {
    auto const project = TRY(project_of(arguments));
    std::string const query = text_argument(arguments, "query").value_or("");
    // Trimming only tests for a blank query; the search gets the text as it was given, outer
    // spaces included.
    if (platform::trim(query).empty())
        return fail("The query is blank: give a word or phrase to look for");
    // The cast needs a limit that isn't negative: -1 would become the largest size_t and lift the
    // cap.
    auto const limit =
        static_cast<std::size_t>(integer_argument(arguments, "limit", kDefaultSearchLimit));
    auto const hits = TRY(context.searcher.search(project.name, query));
    if (hits.empty())
        return "No entries in project " + project.name + " match \"" + query + "\".";

    std::size_t const shown = std::min(hits.size(), limit);
    std::string out = std::to_string(shown) + (shown == 1 ? " entry" : " entries") +
                      " in project " + project.name + (shown == 1 ? " matches" : " match") + " \"" +
                      query + "\", newest first.";
    // With 35 hits and a limit of 20, 20 are shown and a higher limit would bring more. When every
    // hit is shown but their number equals the search's own cap, older matches may have been cut
    // off, and only a narrower query can reach them.
    if (hits.size() > shown)
        out += " There are more: raise \"limit\" (at most " + std::to_string(log::kMaxSearchHits) +
               ") or narrow the query.";
    else if (hits.size() == log::kMaxSearchHits)
        out += " The search stops at " + std::to_string(log::kMaxSearchHits) +
               " hits: narrow the query to see older ones.";
    out += "\n\n";
    std::vector<std::string> items(shown);
    for (std::size_t i = 0; i < shown; ++i) {
        auto const& hit = hits[i];
        std::string& item = items[i];
        item += "## " + hit.date + " · " + hit.session_id + " · " + hit.entry.id + "\n";
        item += "[" + hit.entry.tag + "] " + hit.entry.title + "\n\n";
        item += hit.entry.summary;
        if (!hit.entry.summary.empty() && hit.entry.summary.back() != '\n')
            item += '\n';
        item += '\n';
    }
    return fit_listing(std::move(out), items, kSearchWords);
}

ToolOutput read_log_tool(const Json& arguments) {
    auto const project = TRY(project_of(arguments));
    std::string const date = text_argument(arguments, "date").value_or(today());
    if (!platform::is_valid_date(date))
        return fail("Invalid date \"" + date + "\": write it as YYYY-MM-DD, such as " + today());
    auto const session = text_argument(arguments, "session");
    if (session && !storage::is_valid_session_id(*session))
        return fail("Invalid session id \"" + *session +
                    "\": sessions are named like "
                    "\"session-01\"");

    // A day reads like a diary, in the order it was written: sessions as they were opened,
    // entries as they were written (entry-1000 after entry-999, not after entry-100).
    auto sessions = TRY(log::list_session_ids(project.name, date));
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const auto& a, const auto& b) { return storage::opened_before(a, b); });
    std::vector<std::string> chosen;
    // Names in the day's folder that aren't valid session ids are passed over, even when the whole
    // day is asked for.
    for (auto const& id : sessions) {
        if (storage::is_valid_session_id(id) && (!session || id == *session))
            chosen.push_back(id);
    }
    // A named session that isn't there is an error, unlike a day without entries, and the message
    // lists the day's sessions so that the next call can pick one.
    if (session && chosen.empty()) {
        std::string message =
            "No session \"" + *session + "\" on " + date + " in project " + project.name + ".";
        if (!sessions.empty())
            message += " Sessions that day: " + join(sessions, ", ") + ".";
        return fail(message);
    }

    std::string out = "# " + project.name + " · " + date + "\n\n";
    // One item per entry, so that a reply over the limit is cut between entries; a session's
    // heading goes with its first entry.
    std::vector<std::string> items;
    // Holds headings not yet attached to an entry. If session-01 is empty and session-02 has two
    // entries, both headings and the "(no entries)" note go in front of the first entry of
    // session-02, and its second entry gets none.
    std::string headings;
    for (auto const& id : chosen) {
        auto entries = TRY(log::read_session(project.name, date, id));
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return storage::written_before(a.id, b.id);
        });
        headings += "## " + id + "\n\n";
        if (entries.empty())
            headings += "(no entries)\n\n";
        for (auto const& entry : entries) {
            std::string item = std::move(headings);
            // A moved-from string has no promised content, so it is cleared before later entries
            // and sessions use it again.
            headings.clear();
            append_entry(item, entry, "###");
            items.push_back(std::move(item));
        }
    }
    // This also covers a day whose sessions exist but are all empty: the reply then names other
    // days instead of listing bare headings.
    if (items.empty() && !session)
        return empty_day(project.name, date);
    // Headings left over here belong to empty sessions after the last entry. They join the last
    // item, or the reply's opening when a single named session has no entries.
    if (items.empty())
        out += headings;
    else
        items.back() += headings;
    // The hint for a cut reply depends on the call: advice to pass a session would be no use to
    // one that already did.
    return fit_listing(std::move(out), items, session ? kSessionWords : kDayWords);
}

ToolOutput add_note_tool(const Json& arguments) {
    auto const project = TRY(project_of(arguments));
    std::string const note = text_argument(arguments, "note").value_or("");
    // project_of() also accepts a project that is in the log but no longer watched. It comes
    // without a folder, so the refusal arises here, from the capture, and not while the project is
    // resolved.
    auto const entry = TRY(add_note(project, note));
    std::string out = "Added an entry to today's log of project " + project.name + ".\n";
    out += "id: " + entry.id + "\n";
    out += "title: " + entry.title + "\n";
    out += "tag: " + entry.tag + "\n";
    out += "time: " + entry.timestamp + "\n";
    out += "path: " + platform::display(entry.markdown_path) + "\n";
    return out;
}

} // namespace quietpad::mcp
