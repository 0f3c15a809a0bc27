/*
 * Turns an agent's JSON arguments into calls on the task store, and the store's cards or errors
 * into the text the agent reads. The four tool bodies start by resolving the project, and TRY
 * hands its error straight back, so nothing is changed on a board that could not be named. Moving
 * and editing go by the card's id and then read the card back from the store, so the answer shows
 * what was stored and not what was asked for. Nothing is kept here between calls.
 */
#include "mcp/task_tools.h"

#include "mcp/arguments.h"
#include "mcp/project_ref.h"
#include "platform/text.h"
#include "tasks/task_store.h"

#include <string_view>

namespace quietpad::mcp {

namespace {

using tasks::TaskCard;

// The board page knows three sources; a change made by a coding agent is shown as the AI's.
constexpr tasks::Source kAgentSource = tasks::Source::Ai;

// Used when the call gives no tag. The create_task schema names the same word as its default, so
// change both together.
constexpr std::string_view kDefaultTag = "task";

// A call without "project" passes the empty optional on, and resolve_project makes the choice
// then.
Result<ProjectRef> project_of(const Json& arguments) {
    return resolve_project(text_argument(arguments, "project"));
}

// Writes a card as a markdown list item. A card "a1" with tag "bug", title "Crash" and description
// "x\ny" gives "- a1 [bug] Crash", "  x" and "  y". A description ending in a newline gets no
// blank line after it, since nothing is left to read by then.
void append_card(std::string& out, const TaskCard& card) {
    out += "- " + card.id + " [" + card.tag + "] " + card.title + "\n";
    if (card.description.empty())
        return;
    // Indented under its card, so a description of several lines stays in the list item.
    std::string_view rest = card.description;
    while (!rest.empty()) {
        auto const end = rest.find('\n');
        out += "  ";
        // Without a further newline, end is npos and substr takes the whole remainder, so the last
        // line needs no case of its own.
        out += rest.substr(0, end);
        out += '\n';
        // Must come before the step below: npos + 1 wraps to 0, which would remove nothing and
        // loop forever.
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
}

std::string describe_card(const TaskCard& card, std::string_view project) {
    std::string out = "id: " + card.id + "\n";
    out += "title: " + card.title + "\n";
    out += "column: " + card.column + "\n";
    out += "tag: " + card.tag + "\n";
    if (!card.description.empty())
        out += "description: " + card.description + "\n";
    out += "project: " + std::string(project) + "\n";
    out += "source: " + card.source + "\n";
    out += "updated: " + card.updated_at + "\n";
    return out;
}

// A card not found gets the store's words and a hint where the ids are.
std::string with_hint(std::string error) {
    // Matches the opening words of the error, so it depends on the store's wording; find_card uses
    // the same words to get the same hint. Other errors pass unchanged.
    if (error.starts_with("No task with id"))
        error += " (list_tasks shows the ids)";
    return error;
}

// Reads the whole board and searches it by exact id. After a move or an edit it can still fail,
// when the card is gone by the second reading; the change before it is not undone.
Result<TaskCard> find_card(const std::string& project, const std::string& id) {
    auto const cards = TRY(tasks::list_tasks(project));
    for (auto const& card : cards) {
        if (card.id == id)
            return card;
    }
    return fail(with_hint("No task with id " + id));
}

} // namespace

ToolOutput list_tasks_tool(const Json& arguments) {
    auto const project = TRY(project_of(arguments));
    auto const cards = TRY(tasks::list_tasks(project.name));
    if (cards.empty())
        return "The task board of project " + project.name + " has no cards.";
    std::string out = "Task board of project " + project.name + ": " +
                      std::to_string(cards.size()) + (cards.size() == 1 ? " card" : " cards") +
                      ".\n";
    // Follows the order of kColumns. A column without cards still gets its heading, with "(0)", so
    // the agent sees that the column exists.
    for (auto const column : tasks::kColumns) {
        // The cards are gathered apart because the heading in front of them carries their count,
        // known only after the pass.
        std::string section;
        std::size_t count = 0;
        for (auto const& card : cards) {
            if (card.is_in(column)) {
                append_card(section, card);
                ++count;
            }
        }
        out += "\n## " + std::string(tasks::column_name(column)) + " (" + std::to_string(count) +
               ")\n" + section;
    }
    // Cards in a column the board does not show are listed too, under their own column.
    for (auto const& card : cards) {
        // These cards are in the total of the first line but in no column's count, so the counts
        // can add up to less than the total. Two cards in the same unknown column get a heading
        // each.
        if (!card.board_column()) {
            out += "\n## " + card.column + " (not shown on the board)\n";
            append_card(out, card);
        }
    }
    return out;
}

ToolOutput create_task_tool(const Json& arguments) {
    auto const project = TRY(project_of(arguments));
    // The schema's minLength lets a title of spaces through; trimmed, it becomes empty and is
    // refused like a missing one.
    std::string const title(platform::trim(text_argument(arguments, "title").value_or("")));
    if (title.empty())
        return fail("The title is blank: give the card a short title");
    auto const description = text_argument(arguments, "description").value_or("");
    auto const tag = text_argument(arguments, "tag").value_or(std::string(kDefaultTag));
    auto const card =
        TRY(tasks::create_task(project.name, {.title = title,
                                              .description = description,
                                              .tag = tag,
                                              .column = tasks::column_name(tasks::Column::Todo),
                                              .source = kAgentSource}));
    return "Created a card on the task board of project " + project.name + ".\n" +
           describe_card(card, project.name);
}

ToolOutput move_task_tool(const Json& arguments) {
    auto const project = TRY(project_of(arguments));
    std::string const id = text_argument(arguments, "id").value_or("");
    std::string const column = text_argument(arguments, "column").value_or("");
    // Not wrapped in TRY, since the error must pass through with_hint before it is returned.
    auto const moved = tasks::move_task(project.name, id, column, kAgentSource);
    if (!moved)
        return fail(with_hint(moved.error()));
    auto const card = TRY(find_card(project.name, id));
    return "Moved the card to " + column + ".\n" + describe_card(card, project.name);
}

ToolOutput update_task_tool(const Json& arguments) {
    auto const project = TRY(project_of(arguments));
    std::string const id = text_argument(arguments, "id").value_or("");
    auto const title = text_argument(arguments, "title");
    auto const description = text_argument(arguments, "description");
    auto const tag = text_argument(arguments, "tag");
    // Asks whether a member was given, not whether it has text: an empty description counts as a
    // change, as the schema promises that it clears the old one.
    if (!title && !description && !tag)
        return fail("Nothing to change: give \"title\", \"description\" or \"tag\"");
    if (title && platform::trim(*title).empty())
        return fail("The title is blank: give the card a short title");

    tasks::CardEdit edit;
    if (title)
        edit.title = std::string(platform::trim(*title));
    // An absent member stays an empty optional in the edit, which is how the store can tell "keep"
    // from "set".
    edit.description = description;
    edit.tag = tag;
    auto const updated = tasks::edit_task(project.name, id, edit);
    if (!updated)
        return fail(with_hint(updated.error()));
    auto const card = TRY(find_card(project.name, id));
    return "Updated the card.\n" + describe_card(card, project.name);
}

} // namespace quietpad::mcp
