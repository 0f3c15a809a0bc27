/*
 * Builds the fixed table of tools the server offers and turns its entries into what tools/list
 * sends. Small helpers compose the JSON Schema of the arguments, two functions append the log and
 * the task tools, and the table is made once, at its first use. A call is looked up by name with
 * find_tool, which points into that same table, and runs through the entry's run member. The
 * schema and the tool body must agree: what a schema lets through is what the body has to cope
 * with.
 */
#include "mcp/tool_table.h"

#include "mcp/log_tools.h"
#include "mcp/report_tool.h"
#include "mcp/task_tools.h"
#include "tasks/column.h"

namespace quietpad::mcp {

namespace {

// The base of the other text properties, which add their own limits to the object returned here.
OrderedJson text_property(std::string_view description) {
    return OrderedJson{{"type", "string"}, {"description", description}};
}

// For arguments that must hold something: "" breaks minLength, but a single space satisfies it, so
// a body that minds blank text has to trim and check by itself.
OrderedJson required_text(std::string_view description) {
    OrderedJson property = text_property(description);
    property["minLength"] = 1;
    return property;
}

// Shared, so the tools explain the default project in the same words. The schemas here list it
// among the properties but not among the required names.
OrderedJson project_property() {
    return text_property("The project: the name of a watched folder, as list_projects shows it. "
                         "Leave it out for the watched project holding the folder the server "
                         "was started in.");
}

// The allowed values come from kColumns, the list that list_tasks_tool prints its sections from,
// so a column added there appears in the schema and in the listing together.
OrderedJson column_property(std::string_view description) {
    OrderedJson property = text_property(description);
    property["enum"] = OrderedJson::array();
    for (auto const column : tasks::kColumns)
        property["enum"].push_back(tasks::column_name(column));
    return property;
}

// With additionalProperties false, a misspelled argument such as "titel" breaks the schema instead
// of being quietly dropped. An empty list of required names becomes an empty array.
OrderedJson object_schema(OrderedJson properties, std::vector<std::string> required) {
    return OrderedJson{{"type", "object"},
                       {"properties", std::move(properties)},
                       {"required", std::move(required)},
                       {"additionalProperties", false}};
}

// The order of the calls to push_back is the order in which the agent sees the tools.
void add_log_tools(std::vector<Tool>& tools) {
    // list_projects takes neither arguments nor context, so a lambda drops both to fit the
    // signature of run.
    tools.push_back(
        Tool{"list_projects", "List watched projects",
             "Lists the projects Quietpad watches: each project's name (the folder name, which the "
             "other tools take as \"project\") and its folder, and which one the tools use when "
             "\"project\" is left out.",
             object_schema(OrderedJson::object(), {}), Effect::ReadOnly,
             [](const Json&, ToolContext&) { return list_projects_tool(); }});
    // The body is given without the without_context wrapper because it takes the ToolContext,
    // whose searcher is kept open between calls. The bounds of "limit" stand both in its
    // description and in minimum and maximum; keep them equal.
    tools.push_back(Tool{
        "search_log", "Search the developer log",
        "Searches the project's developer log (what was committed, which commands failed, which "
        "errors the browser showed, notes) for entries whose title, tag or summary contain the "
        "query, ignoring case. Newest first; each hit gives date, session, entry id, tag, "
        "title and summary. Use read_log with the date and session to see the entries around a "
        "hit.",
        object_schema({{"query", required_text("Words to look for, matched as one literal "
                                               "piece of text, ignoring case.")},
                       {"project", project_property()},
                       {"limit",
                        {{"type", "integer"},
                         {"description", "The most hits to answer (1 to 100, default 20)."},
                         {"minimum", 1},
                         {"maximum", 100}}}},
                      {"query"}),
        Effect::ReadOnly, search_log_tool});
    // No argument is required: an empty object asks for today, all sessions, in the default
    // project.
    tools.push_back(Tool{
        "read_log", "Read a day of the developer log",
        "Reads the developer log of one day (default today) as markdown: every entry of every "
        "session in the order written (oldest first), or of one session, each with its id, tag, "
        "title, time and summary. "
        "When the day has no entries, the answer lists the latest days that do.",
        object_schema({{"project", project_property()},
                       {"date", text_property("The day, \"YYYY-MM-DD\" (default: today, local "
                                              "time).")},
                       {"session", text_property("One session of the day, such as "
                                                 "\"session-01\" (default: all of them).")}},
                      {}),
        Effect::ReadOnly, without_context<read_log_tool>});
    tools.push_back(report_tool_entry());
    // Marked Adds because a repeated call writes another entry, even for the same note.
    tools.push_back(
        Tool{"add_note", "Add a note to the developer log",
             "Writes a new entry to today's session of the project's log, like the Capture button: "
             "the note and the project's uncommitted changes (git diff) are turned into a titled, "
             "tagged entry by the local model when one is set up, else the note is kept as it is. "
             "Use it to record what you did or decided and why. Answers the entry written.",
             object_schema({{"note", required_text("What to record, in a sentence or a few.")},
                            {"project", project_property()}},
                           {"note"}),
             Effect::Adds, without_context<add_note_tool>});
}

void add_task_tools(std::vector<Tool>& tools) {
    tools.push_back(Tool{
        "list_tasks", "List the task board",
        "Lists the cards of the project's task board by column (todo, doing, done), each with its "
        "id, tag, title and description.",
        object_schema({{"project", project_property()}}, {}), Effect::ReadOnly,
        without_context<list_tasks_tool>});
    // The tags are named in the description and not as an enum, so the schema accepts other words
    // too.
    tools.push_back(
        Tool{"create_task", "Create a task card",
             "Adds a card to the \"todo\" column of the project's task board. Answers the new card "
             "with its id.",
             object_schema({{"title", required_text("The card's title: one short line.")},
                            {"description", text_property("More detail (default: none).")},
                            {"tag", text_property("The kind of work: \"task\" (default), \"bug\", "
                                                  "\"chore\" or \"feature\".")},
                            {"project", project_property()}},
                           {"title"}),
             Effect::Adds, without_context<create_task_tool>});
    // Sets, not Overwrites: moving a card to "done" twice leaves it in "done", and no text of the
    // card is replaced.
    tools.push_back(
        Tool{"move_task", "Move a task card",
             "Moves a card of the project's task board to another column: \"todo\", \"doing\" (in "
             "progress) or \"done\". Take the id from list_tasks.",
             object_schema({{"id", required_text("The card's id, such as \"task-1767225600000\".")},
                            {"column", column_property("The column to move the card to.")},
                            {"project", project_property()}},
                           {"id", "column"}),
             Effect::Sets, without_context<move_task_tool>});
    // Only the id is required, since the schema does not express "at least one of the others";
    // update_task_tool refuses a call that changes nothing. The title has a minimum length while
    // the description has none, so that "" can clear it.
    tools.push_back(
        Tool{"update_task", "Edit a task card",
             "Changes the title, description or tag of a card of the project's task board; what is "
             "left out stays as it is. Take the id from list_tasks.",
             object_schema({{"id", required_text("The card's id, such as \"task-1767225600000\".")},
                            {"title", required_text("The new title.")},
                            {"description", text_property("The new description (\"\" clears it).")},
                            {"tag", text_property("The new tag.")},
                            {"project", project_property()}},
                           {"id"}),
             Effect::Overwrites, without_context<update_task_tool>});
}

std::vector<Tool> make_table() {
    std::vector<Tool> tools;
    add_log_tools(tools);
    add_task_tools(tools);
    return tools;
}

} // namespace

const std::vector<Tool>& tool_table() {
    // A local static is built at the first call, and the language makes that safe when several
    // threads arrive together. The vector is const and lives until the program ends, so pointers
    // to its elements stay valid.
    static const std::vector<Tool> tools = make_table();
    return tools;
}

// Compares names exactly, case included, and returns the first match. The caller must test for
// null before using the result.
const Tool* find_tool(std::string_view name) {
    for (auto const& tool : tool_table()) {
        if (tool.name == name)
            return &tool;
    }
    return nullptr;
}

// Translates the effect into hints. ReadOnly gives readOnly and idempotent; Adds gives none of the
// three; Sets gives idempotent alone; Overwrites gives destructive and idempotent. A new Effect
// would count as idempotent and not destructive until it is handled here.
OrderedJson describe_tool(const Tool& tool) {
    return OrderedJson{{"name", tool.name},
                       {"title", tool.title},
                       {"description", tool.description},
                       {"inputSchema", tool.input_schema},
                       {"annotations",
                        {{"title", tool.title},
                         {"readOnlyHint", tool.effect == Effect::ReadOnly},
                         {"destructiveHint", tool.effect == Effect::Overwrites},
                         {"idempotentHint", tool.effect != Effect::Adds},
                         {"openWorldHint", false}}}};
}

} // namespace quietpad::mcp
