// The named commands of the page: each reads its arguments in order, runs its body and turns the
// outcome into JSON.
#include "ai/postmortem.h"
#include "capture/agent_capture.h"
#include "capture/host_manifest.h"
#include "capture/manual_capture.h"
#include "capture/shell_hook.h"
#include "commands/agent_commands.h"
#include "commands/ai_commands.h"
#include "commands/capture_commands.h"
#include "commands/capture_defaults.h"
#include "commands/dispatcher.h"
#include "commands/extension_folder.h"
#include "commands/folder_commands.h"
#include "commands/host_commands.h"
#include "commands/report_commands.h"
#include "commands/session_commands.h"
#include "commands/settings_commands.h"
#include "commands/task_commands.h"
#include "log/days.h"
#include "log/log_redaction.h"
#include "log/search.h"
#include "redact/privacy.h"
#include "storage/settings.h"
#include "tasks/task_json.h"
#include "tasks/task_store.h"
#include "watcher/project_watcher.h"

namespace quietpad::commands {
namespace {

using state::Application;

// Success without a value answers JSON null, and a failure keeps its error text. Handlers whose
// call only changes something wrap it in this.
Result<OrderedJson> done(const Result<void>& result) {
    if (!result)
        return fail(result.error());
    return OrderedJson(nullptr);
}

// Turns a list result into a JSON array; an empty vector gives [], not null. Strings go in as they
// are, and other element types go through a to_json overload that is also looked up in the
// element's own namespace, so a new element type needs one. The if constexpr keeps that branch
// from being compiled for strings.
template <class T> Result<OrderedJson> list(const Result<std::vector<T>>& result) {
    if (!result)
        return fail(result.error());
    OrderedJson out = OrderedJson::array();
    for (auto const& item : *result) {
        if constexpr (std::is_same_v<T, std::string>)
            out.push_back(item);
        else
            out.push_back(to_json(item));
    }
    return out;
}

using Table = std::map<std::string, Command, std::less<>>;

// emplace leaves an existing entry alone: of two registrations under one name the first stays and
// the second is dropped silently. Names must therefore be unique across all the add_ functions
// below.
void add(Table& table, std::string name, Runs runs,
         std::function<Result<OrderedJson>(Application&, const Args&)> handler) {
    table.emplace(std::move(name), Command{runs, std::move(handler)});
}

// Handlers read their arguments through TRY, so the first missing or mistyped key ends the command
// before the log is read, with an error that names that key.
void add_session_commands(Table& t) {
    add(t, "list_session_dates", Runs::Inline,
        [](Application&, const Args& a) -> Result<OrderedJson> {
            auto project = TRY(a.text("project"));
            return list(log::list_dates(project));
        });
    add(t, "list_sessions", Runs::Inline, [](Application&, const Args& a) -> Result<OrderedJson> {
        auto project = TRY(a.text("project"));
        auto date = TRY(a.text("date"));
        return list(log::list_sessions(project, date));
    });
    add(t, "read_session", Runs::Inline, [](Application&, const Args& a) -> Result<OrderedJson> {
        auto project = TRY(a.text("project"));
        auto date = TRY(a.text("date"));
        auto session_id = TRY(a.text("sessionId"));
        return list(log::read_session(project, date, session_id));
    });
    // A search may catch the index up or read the files: never on the window's thread.
    add(t, "search_entries", Runs::Async,
        [](Application& app, const Args& a) -> Result<OrderedJson> {
            auto project = TRY(a.text("project"));
            auto query = TRY(a.text("query"));
            // app.search, when set, answers in place of the direct log::search. Both arms must
            // give the same Result type, since list() takes either.
            return list(app.search ? app.search(project, query) : log::search(project, query));
        });
}

// Both commands address an entry by project, date, session and entry id, and all four must be
// sent. update_entry also requires tag, title and summary, even for a text that has not changed: a
// missing key is refused, while an empty string passes the argument check.
void add_entry_commands(Table& t) {
    add(t, "update_entry", Runs::Inline, [](Application&, const Args& a) -> Result<OrderedJson> {
        auto project = TRY(a.text("project"));
        auto date = TRY(a.text("date"));
        auto session_id = TRY(a.text("sessionId"));
        auto entry_id = TRY(a.text("entryId"));
        auto tag = TRY(a.text("tag"));
        auto title = TRY(a.text("title"));
        auto summary = TRY(a.text("summary"));
        return done(update_entry(project, date, session_id, entry_id, tag, title, summary));
    });
    add(t, "delete_entry", Runs::Inline, [](Application&, const Args& a) -> Result<OrderedJson> {
        auto project = TRY(a.text("project"));
        auto date = TRY(a.text("date"));
        auto session_id = TRY(a.text("sessionId"));
        auto entry_id = TRY(a.text("entryId"));
        return done(delete_entry(project, date, session_id, entry_id));
    });
}

// The two delete commands answer null. cleanup_empty and export_document answer the value their
// call returned, which the page cannot work out from what it sent.
void add_session_file_commands(Table& t) {
    add(t, "delete_session", Runs::Inline, [](Application&, const Args& a) -> Result<OrderedJson> {
        auto project = TRY(a.text("project"));
        auto date = TRY(a.text("date"));
        auto session_id = TRY(a.text("sessionId"));
        return done(delete_session(project, date, session_id));
    });
    add(t, "cleanup_empty", Runs::Inline, [](Application&, const Args& a) -> Result<OrderedJson> {
        auto project = TRY(a.text("project"));
        auto removed = TRY(cleanup_empty(project));
        return OrderedJson(removed);
    });
    add(t, "delete_date", Runs::Inline, [](Application&, const Args& a) -> Result<OrderedJson> {
        auto project = TRY(a.text("project"));
        auto date = TRY(a.text("date"));
        return done(delete_date(project, date));
    });
    add(t, "export_document", Runs::Inline, [](Application&, const Args& a) -> Result<OrderedJson> {
        auto filename = TRY(a.text("filename"));
        auto content = TRY(a.text("content"));
        auto path = TRY(export_document(filename, content));
        return OrderedJson(path);
    });
}

// Builds the answer that get_privacy and set_privacy share. `today` maps each kind to its count,
// and because it starts as an object it is {} rather than null when there are no counts.
OrderedJson privacy_json() {
    auto const privacy = redact::read_privacy();
    OrderedJson today = OrderedJson::object();
    for (auto const& [kind, n] : redact::today_counts())
        today[kind] = n;
    // A braced list whose items are all pairs starting with a string is read by the JSON library
    // as an object, not as an array of arrays; every item must keep that form.
    return OrderedJson{{"redaction", privacy.redaction},
                       {"patterns", privacy.rules.own_patterns},
                       {"allowed", privacy.rules.allowed},
                       {"today", std::move(today)}};
}

void add_privacy_commands(Table& t) {
    add(t, "get_privacy", Runs::Inline,
        [](Application&, const Args&) -> Result<OrderedJson> { return privacy_json(); });
    // Replaces the redaction switch and both lists together. All three keys are required, so a
    // page that changes one must send the other two as well.
    add(t, "set_privacy", Runs::Inline, [](Application&, const Args& a) -> Result<OrderedJson> {
        redact::Privacy privacy;
        privacy.redaction = TRY(a.boolean("redaction"));
        privacy.rules.own_patterns = TRY(a.texts("patterns"));
        privacy.rules.allowed = TRY(a.texts("allowed"));
        // Reached only after all three arguments have been read, so a bad argument leaves the
        // stored settings as they were.
        TRY(redact::write_privacy(privacy));
        // Reads the settings again instead of echoing the arguments, so the page sees the stored
        // state along with today's counts.
        return privacy_json();
    });
    // Asked on every keystroke: answers the pattern's fault, or null when it is sound.
    add(t, "check_redaction_pattern", Runs::Inline,
        [](Application&, const Args& a) -> Result<OrderedJson> {
            auto pattern = TRY(a.text("pattern"));
            auto const checked = redact::check_pattern(pattern);
            // A faulty pattern is an ordinary answer here, not a failed command: the fault's text
            // is the value. The command itself fails only when "pattern" is missing or not a
            // string.
            return checked ? OrderedJson(nullptr) : OrderedJson(checked.error());
        });
    // dryRun has no default: a page that leaves it out gets an error, not a pass in a mode it did
    // not ask for.
    add(t, "redact_log", Runs::Async, [](Application&, const Args& a) -> Result<OrderedJson> {
        auto dry_run = TRY(a.boolean("dryRun"));
        auto const pass = TRY(log::redact_log(dry_run));
        OrderedJson found = OrderedJson::array();
        // Each find is sent as its file, line and kind, without the matched text. With no finds
        // the array stays [].
        for (auto const& f : pass.found)
            found.push_back({{"file", f.file}, {"line", f.line}, {"kind", f.kind}});
        return OrderedJson{{"found", std::move(found)}, {"filesChanged", pass.files_changed}};
    });
}

// The setters in this group answer null through done() and do not repeat the stored value, so a
// page that wants it must ask again.
void add_settings_commands(Table& t) {
    add(t, "get_data_root", Runs::Inline, [](Application&, const Args&) -> Result<OrderedJson> {
        auto root = TRY(get_data_root());
        return OrderedJson(root);
    });
    // Passes app.shell on because the window's read access to a folder is granted through it, and
    // the data root holds files the window shows.
    add(t, "set_data_root", Runs::Inline,
        [](Application& app, const Args& a) -> Result<OrderedJson> {
            auto path = TRY(a.text("path"));
            return done(set_data_root(app.shell, path));
        });
    add(t, "get_output_folder", Runs::Inline, [](Application&, const Args&) -> Result<OrderedJson> {
        auto folder = get_output_folder();
        // Having no output folder is an ordinary state and answers null, unlike get_data_root,
        // whose failure ends the command with an error.
        return folder ? OrderedJson(*folder) : OrderedJson(nullptr);
    });
    add(t, "set_output_folder", Runs::Inline,
        [](Application&, const Args& a) -> Result<OrderedJson> {
            auto path = TRY(a.text("path"));
            return done(set_output_folder(path));
        });
    add(t, "get_run_in_background", Runs::Inline,
        [](Application&, const Args&) -> Result<OrderedJson> {
            return OrderedJson(storage::settings::run_in_background());
        });
    add(t, "set_run_in_background", Runs::Inline,
        [](Application&, const Args& a) -> Result<OrderedJson> {
            auto enabled = TRY(a.boolean("enabled"));
            return done(storage::settings::set_run_in_background(enabled));
        });
    add(t, "get_manual_trigger", Runs::Inline,
        [](Application&, const Args&) -> Result<OrderedJson> {
            return OrderedJson(storage::settings::manual_trigger());
        });
    add(t, "set_manual_trigger", Runs::Inline,
        [](Application&, const Args& a) -> Result<OrderedJson> {
            auto enabled = TRY(a.boolean("enabled"));
            return done(storage::settings::set_manual_trigger(enabled));
        });
    add(t, "get_agent_capture_source", Runs::Inline,
        [](Application&, const Args&) -> Result<OrderedJson> {
            return OrderedJson(get_agent_capture_source());
        });
    add(t, "set_agent_capture_source", Runs::Inline,
        [](Application&, const Args& a) -> Result<OrderedJson> {
            auto source = TRY(a.text("source"));
            // That agent alone, as given ("none": none).
            return done(storage::settings::set_agent_capture_source(source));
        });
    add(t, "list_agents", Runs::Inline,
        [](Application&, const Args&) -> Result<OrderedJson> { return list_agents(); });
    // Switches one agent by its id, where set_agent_capture_source selects a single source by
    // name. An unknown id is refused before the setting is reached.
    add(t, "set_agent_enabled", Runs::Inline,
        [](Application&, const Args& a) -> Result<OrderedJson> {
            auto agent = TRY(a.text("agent"));
            auto enabled = TRY(a.boolean("enabled"));
            return done(set_agent_enabled(agent, enabled));
        });
    // Only reads the setting. Its counterpart set_git_hook_enabled is registered with the capture
    // commands, as it also needs the watched folders from the application state.
    add(t, "is_git_hook_enabled", Runs::Inline,
        [](Application&, const Args&) -> Result<OrderedJson> {
            return OrderedJson(storage::settings::git_hook_enabled());
        });
}

void add_ai_commands(Table& t) {
    add(t, "get_ai_config", Runs::Inline, [](Application&, const Args&) -> Result<OrderedJson> {
        return ai::to_json(ai::load_ai_config());
    });
    add(t, "set_ai_config", Runs::Inline, [](Application&, const Args& a) -> Result<OrderedJson> {
        ai::AiConfig config;
        // The table holds pointers to members, so each listed AiConfig text is filled from the
        // argument of the same name. A field added to the table becomes a required argument of
        // this command at once, and a missing one fails the command before anything is saved.
        for (auto const& field : ai::kAiConfigFields)
            config.*field.member = TRY(a.text(field.name));
        return done(set_ai_config(config));
    });
    add(t, "ai_compile", Runs::Async, [](Application&, const Args& a) -> Result<OrderedJson> {
        auto entries = TRY(a.texts("entries"));
        // Pages that send no tags still compile; their entries are listed untagged.
        auto tags = a.texts("tags");
        // The range names what the plain digest covers; pages that send none compile a session.
        auto range = TRY(a.optional_text("range"));
        // Without a range this asks for the "session" heading. A range that digest_heading()
        // refuses ends the command here, before any model is called.
        auto heading = TRY(ai::digest_heading(range ? *range : "session"));
        // `tags` was read without TRY, so a failed read, whether the key is missing or holds
        // something other than strings, gives an empty list here. The empty braces are the default
        // call options.
        return OrderedJson(
            ai_compile(entries, tags ? *tags : std::vector<std::string>{}, {}, heading));
    });
    add(t, "find_model_servers", Runs::Async,
        [](Application&, const Args&) -> Result<OrderedJson> { return find_model_servers(); });
    // Tests the endpoint and model just sent, not the stored ones; the other AiConfig members keep
    // their defaults. It waits for a real model request, hence Async.
    add(t, "check_model", Runs::Async, [](Application&, const Args& a) -> Result<OrderedJson> {
        ai::AiConfig config;
        config.endpoint = TRY(a.text(ai::kEndpointKey));
        config.model = TRY(a.text(ai::kModelKey));
        return check_model(config);
    });
}

// None of these commands takes arguments. The first two read the live state through app.state, and
// the others use nothing from the application.
void add_state_commands(Table& t) {
    add(t, "get_watch_state", Runs::Inline,
        [](Application& app, const Args&) -> Result<OrderedJson> {
            return OrderedJson(state::get_watch_state(app.state));
        });
    add(t, "get_last_event", Runs::Inline,
        [](Application& app, const Args&) -> Result<OrderedJson> {
            return state::get_last_event(app.state);
        });
    add(t, "get_extension_status", Runs::Inline,
        [](Application&, const Args&) -> Result<OrderedJson> { return get_extension_status(); });
    add(t, "get_extension_folder", Runs::Inline,
        [](Application&, const Args&) -> Result<OrderedJson> {
            auto folder = TRY(get_extension_folder());
            return OrderedJson(folder);
        });
    add(t, "get_extension_package", Runs::Inline,
        [](Application&, const Args&) -> Result<OrderedJson> {
            auto package = TRY(get_extension_package());
            return OrderedJson(package);
        });
    add(t, "get_capture_defaults", Runs::Inline,
        [](Application&, const Args&) -> Result<OrderedJson> {
            // Whatever was not found is null or an empty array in the JSON, so this command has no
            // error of its own to report.
            return to_json(get_capture_defaults());
        });
    add(t, "get_executable_path", Runs::Inline,
        [](Application&, const Args&) -> Result<OrderedJson> {
            auto path = TRY(get_executable_path());
            return OrderedJson(path);
        });
}

void add_task_commands(Table& t) {
    add(t, "list_tasks", Runs::Inline, [](Application&, const Args& a) -> Result<OrderedJson> {
        auto project = TRY(a.text("project"));
        return list(tasks::list_tasks(project));
    });
    // Takes no project, unlike list_tasks, which requires one.
    add(t, "list_all_tasks", Runs::Inline,
        [](Application&, const Args&) -> Result<OrderedJson> { return list(list_all_tasks()); });
    // All five texts are required, so an empty description is sent as "" and not left out. Only
    // the JSON types are checked here; an error from create_task becomes the command's error.
    add(t, "create_task", Runs::Inline, [](Application&, const Args& a) -> Result<OrderedJson> {
        auto project = TRY(a.text("project"));
        auto title = TRY(a.text("title"));
        auto description = TRY(a.text("description"));
        auto tag = TRY(a.text("tag"));
        auto column = TRY(a.text("column"));
        // A card made in the window.
        auto card = TRY(tasks::create_task(project, {.title = title,
                                                     .description = description,
                                                     .tag = tag,
                                                     .column = column,
                                                     .source = tasks::Source::Manual}));
        // Answers the card as the store returned it, not an echo of the arguments.
        return tasks::to_json(card);
    });
    add(t, "move_task", Runs::Inline, [](Application&, const Args& a) -> Result<OrderedJson> {
        auto project = TRY(a.text("project"));
        auto id = TRY(a.text("id"));
        auto column = TRY(a.text("column"));
        // Marked Manual, as a card created in the window is, so that the store can tell this move
        // from one made by another source.
        return done(tasks::move_task(project, id, column, tasks::Source::Manual));
    });
}

// update_task and delete_task find the card by project and id. update_task takes title,
// description and tag together and has no column argument; the column changes through move_task.
void add_card_edit_commands(Table& t) {
    add(t, "update_task", Runs::Inline, [](Application&, const Args& a) -> Result<OrderedJson> {
        auto project = TRY(a.text("project"));
        auto id = TRY(a.text("id"));
        auto title = TRY(a.text("title"));
        auto description = TRY(a.text("description"));
        auto tag = TRY(a.text("tag"));
        return done(tasks::update_task(project, id, title, description, tag));
    });
    add(t, "delete_task", Runs::Inline, [](Application&, const Args& a) -> Result<OrderedJson> {
        auto project = TRY(a.text("project"));
        auto id = TRY(a.text("id"));
        return done(tasks::delete_task(project, id));
    });
    // Async, so that the window's thread does not wait for it. The answer is only what the call
    // returned as `moved`, so a page that shows the board has to list the tasks again.
    add(t, "sync_board_with_ai", Runs::Async,
        [](Application&, const Args& a) -> Result<OrderedJson> {
            auto project = TRY(a.text("project"));
            auto moved = TRY(sync_board_with_ai(project));
            return OrderedJson(moved);
        });
}

// All five handlers pass the application on, because the watchers and the folder list live in its
// shared state.
void add_watch_commands(Table& t) {
    add(t, "start_watching", Runs::Inline,
        [](Application& app, const Args&) -> Result<OrderedJson> {
            return done(watcher::start(app));
        });
    add(t, "stop_watching", Runs::Inline, [](Application& app, const Args&) -> Result<OrderedJson> {
        // Called for its effect alone; the command then answers null, as done() does on success.
        watcher::stop(app);
        return OrderedJson(nullptr);
    });
    add(t, "get_watched_folders", Runs::Inline,
        [](Application& app, const Args&) -> Result<OrderedJson> {
            return list(get_watched_folders(app));
        });
    add(t, "add_watched_folder", Runs::Inline,
        [](Application& app, const Args& a) -> Result<OrderedJson> {
            auto path = TRY(a.text("path"));
            return done(add_watched_folder(app, path));
        });
    add(t, "remove_watched_folder", Runs::Inline,
        [](Application& app, const Args& a) -> Result<OrderedJson> {
            auto path = TRY(a.text("path"));
            return done(remove_watched_folder(app, path));
        });
}

// An absent or null "shell" is no error in the three commands that accept it, but what it stands
// for differs in each, so the fallback of one cannot be copied to another.
void add_capture_commands(Table& t) {
    add(t, "manual_capture", Runs::Async,
        [](Application& app, const Args& a) -> Result<OrderedJson> {
            auto project = TRY(a.text("project"));
            // A missing note and a null one both arrive as an empty optional, while an empty
            // string stays a text.
            auto note = TRY(a.optional_text("note"));
            // app.emit goes along so that the capture can also reach the page as an event, apart
            // from this command's answer, which is the entry itself.
            auto entry = TRY(capture::manual_capture(app.state, app.emit, project, note));
            return storage::to_json(entry);
        });
    add(t, "set_git_hook_enabled", Runs::Inline,
        [](Application& app, const Args& a) -> Result<OrderedJson> {
            auto enabled = TRY(a.boolean("enabled"));
            // Resolves to the two-argument overload, which writes the path of the running
            // executable into the hooks.
            return done(set_git_hook_enabled(app.state, enabled));
        });
    add(t, "is_shell_hook_installed", Runs::Inline,
        [](Application&, const Args& a) -> Result<OrderedJson> {
            auto name = TRY(a.optional_text("shell"));
            // A value that is not a string has already failed in optional_text; an unknown word
            // fails here. "zsh" gives Shell::Zsh, while "tcsh" ends the command with an error
            // listing the accepted names.
            auto shell = TRY(shell_argument(name));
            // The given shell, else the login shell.
            return OrderedJson(shell ? capture::is_shell_hook_installed(*shell)
                                     : capture::is_shell_hook_installed());
        });
    add(t, "install_shell_hook", Runs::Inline,
        [](Application&, const Args& a) -> Result<OrderedJson> {
            auto name = TRY(a.optional_text("shell"));
            auto shell = TRY(shell_argument(name));
            // The given shell, else the login shell and every other shell set up.
            return done(shell ? capture::install_shell_hook(*shell)
                              : capture::install_shell_hooks());
        });
    add(t, "uninstall_shell_hook", Runs::Inline,
        [](Application&, const Args& a) -> Result<OrderedJson> {
            auto name = TRY(a.optional_text("shell"));
            auto shell = TRY(shell_argument(name));
            // The given shell, else every shell.
            return done(shell ? capture::uninstall_shell_hook(*shell)
                              : capture::uninstall_shell_hooks());
        });
    // The to_json overload for the whole vector builds the array itself, so list() is not needed.
    add(t, "list_shell_hooks", Runs::Inline, [](Application&, const Args&) -> Result<OrderedJson> {
        return to_json(list_shell_hooks());
    });
}

// The three native host commands take nothing from the page or the application. Polling needs
// both, a project and app.state.
void add_host_commands(Table& t) {
    add(t, "is_native_host_installed", Runs::Inline,
        [](Application&, const Args&) -> Result<OrderedJson> {
            return OrderedJson(capture::is_native_host_installed());
        });
    add(t, "install_native_host", Runs::Inline,
        [](Application&, const Args&) -> Result<OrderedJson> {
            return done(capture::install_native_host());
        });
    add(t, "uninstall_native_host", Runs::Inline,
        [](Application&, const Args&) -> Result<OrderedJson> {
            return done(capture::uninstall_native_host());
        });
    // Runs on a worker thread while inline handlers may use the same app.state, so the code it
    // calls must reach shared members through their locks.
    add(t, "poll_agent_prompts", Runs::Async,
        [](Application& app, const Args& a) -> Result<OrderedJson> {
            auto project = TRY(a.text("project"));
            auto logged = TRY(capture::poll_agent_prompts(app.state, project));
            return OrderedJson(logged);
        });
}

void add_report_commands(Table& t) {
    add(t, "get_report", Runs::Async, [](Application&, const Args& a) -> Result<OrderedJson> {
        auto range = TRY(a.text("range"));
        // An empty array passes the argument check and goes on as it is; its meaning is left to
        // get_report.
        auto projects = TRY(a.texts("projects"));
        auto narrative = TRY(a.boolean("narrative"));
        return get_report(range, projects, narrative);
    });
    add(t, "get_report_settings", Runs::Inline,
        [](Application&, const Args&) -> Result<OrderedJson> { return get_report_settings(); });
    // Unlike the setters among the settings commands, this one answers what its call returns and
    // not null.
    add(t, "set_report_settings", Runs::Inline,
        [](Application&, const Args& a) -> Result<OrderedJson> {
            // Whole numbers only: 15 is read, while 15.5 and "15" are refused. No range is checked
            // at this point.
            auto gap = TRY(a.integer("gapMinutes"));
            auto lead_in = TRY(a.integer("leadInMinutes"));
            return set_report_settings(gap, lead_in);
        });
}

// The map sorts by name, so the order of these calls has no effect while names are unique. A new
// group must be called here, or its commands never enter the table.
Table make_table() {
    Table table;
    add_session_commands(table);
    add_entry_commands(table);
    add_session_file_commands(table);
    add_settings_commands(table);
    add_ai_commands(table);
    add_privacy_commands(table);
    add_state_commands(table);
    add_task_commands(table);
    add_card_edit_commands(table);
    add_watch_commands(table);
    add_capture_commands(table);
    add_host_commands(table);
    add_report_commands(table);
    return table;
}

} // namespace

// The table is built on the first call, and the language guarantees a single initialisation even
// when several threads arrive together. It is const afterwards, so lookups need no lock, and the
// returned reference stays valid until static objects are destroyed at exit. The transparent
// std::less<> lets a lookup by string_view work without building a std::string.
const std::map<std::string, Command, std::less<>>& command_table() {
    static const Table table = make_table();
    return table;
}

} // namespace quietpad::commands
