/*
 * Checks the parts Quietpad depends on and reports each finding as a line with a level, what was
 * found and what to do. doctor_checks reads the settings once and hands them, or the model
 * configuration made from them, to the checks that need them; the others look at the machine
 * itself. The checks do not build on one another's results, so a failure in one leaves the rest to
 * run, and their call order is the order of the report. Within a check the conditions go from the
 * most basic to the most specific, and an early one usually hides those behind it.
 */
#include "agents/agent_settings.h"
#include "ai/config.h"
#include "ai/model_check.h"
#include "ai/server_finder.h"
#include "capture/git_hook.h"
#include "capture/host_manifest.h"
#include "capture/shell_hook.h"
#include "modes/doctor.h"
#include "modes/ui_names.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/process.h"
#include "platform/text.h"
#include "storage/config.h"
#include "storage/data_root.h"
#include "storage/projects.h"
#include "storage/settings.h"
#include "storage/settings_keys.h"
#include "storage/settings_value.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace quietpad::modes {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The doctor waits less than a capture would: a server that needs longer is reported as slow.
constexpr std::chrono::milliseconds kDoctorRequestTimeout = 30s;

DoctorLine ok(std::string subject, std::string found) {
    return {Health::ok, std::move(subject), std::move(found), {}};
}
// For what limits Quietpad without breaking it, such as entries kept without a summary.
DoctorLine warn(std::string subject, std::string found, std::string todo) {
    return {Health::warn, std::move(subject), std::move(found), std::move(todo)};
}
DoctorLine failed(std::string subject, std::string found, std::string todo) {
    return {Health::fail, std::move(subject), std::move(found), std::move(todo)};
}

/// A place in the window's settings by the names the window shows: "Settings → AI provider",
/// and after it the control there when one is named.
std::string in_settings(std::string_view section, std::string_view control = {}) {
    std::string place = std::string(names::kViewSettings) + " \u2192 " + std::string(section);
    if (!control.empty())
        place += " \u2192 " + std::string(control);
    return place;
}

// Rounds to one decimal: 1340 ms becomes "1.3 s", and 40 ms becomes "0.0 s".
std::string seconds(std::chrono::milliseconds took) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(took.count()) / 1000.0);
    return text;
}

// A file that is missing or cannot be opened gives "", not an error. The callers count on it: an
// empty hook holds no marker, and an empty manifest names no program.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A variable that is set but empty counts as not set.
bool has_text(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Sends a real request to the configured server and turns the verdict into a line. Without an
// endpoint it returns before any request, and with a warning only, since entries are still kept
// then.
DoctorLine model_server(const ai::AiConfig& config) {
    if (platform::trim(config.endpoint).empty())
        return warn("model server", "none set; entries keep the capture and its facts, no summary",
                    "start one (llama-server, Ollama, LM Studio, vLLM) and pick it in " +
                        in_settings(names::kSectionAi, names::kControlFindServers));
    auto options = ai::CallOptions{};
    // Set before the call, since check_model takes its options as they are; without it the default
    // wait would apply.
    options.timeout = kDoctorRequestTimeout;
    auto const check = ai::check_model(config, options);
    // An empty name is reported as such. A name taken from the server's list is marked, so the
    // user can tell it from one set by hand.
    std::string model = check.model.empty() ? "no model named" : "model " + check.model;
    if (check.model_from_list)
        model += " (the server's first)";
    // Shared by the verdicts below, so a failing line also shows which server and model were tried
    // and how long it took.
    std::string const where = config.endpoint + ", " + model + ", " + seconds(check.took);
    switch (check.verdict) {
    case ai::Verdict::works:
        return ok("model server", where + ": drafts entries");
    case ai::Verdict::not_json:
        return warn("model server", where + ": answers, but not as JSON",
                    "use an instruction-tuned model; entries are kept without summaries meanwhile");
    // Kept apart from unreachable: the server did answer, so the advice is about the model's name
    // and not about the address.
    case ai::Verdict::model_not_found:
        return failed("model server", where + ": the server does not know this model",
                      "name a model the server lists (" +
                          in_settings(names::kSectionAi, names::kControlFindServers) +
                          "), or pull it first");
    case ai::Verdict::unreachable:
        return failed("model server", where + ": unreachable (" + check.detail + ")",
                      "start the server, or correct the address in " +
                          in_settings(names::kSectionAi));
    case ai::Verdict::timed_out:
        return failed("model server", where + ": no answer in time",
                      "check that the server is not stuck loading; try a smaller model");
    // Leaves the switch for the return below, which shows the check's own detail. With no default
    // case, a compiler can warn about a verdict added later and not handled here.
    case ai::Verdict::failed:
        break;
    }
    return failed("model server", where + ": " + check.detail,
                  "look at the server's own log for this error");
}

// Looks for servers even when one is configured, so the user also sees the alternatives. Finding
// none is no fault, since the configured server may run on another machine.
std::vector<DoctorLine> servers_found(const ai::AiConfig& config) {
    auto const found = ai::find_model_servers(ai::server_probes());
    // Decides the level of the lines below: a found server is worth a warning only while no
    // endpoint is set, because then it could be used and is not.
    bool const unset = platform::trim(config.endpoint).empty();
    if (found.empty())
        return {ok("servers found", "no model server answers on this machine's usual ports")};
    std::vector<DoctorLine> lines;
    for (auto const& server : found) {
        std::string models;
        // The separator goes in front of every name but the first: "a" and "b" become "a, b".
        for (auto const& model : server.models)
            models += (models.empty() ? "" : ", ") + model;
        std::string text = server.kind + " at " + server.endpoint + " (" +
                           (models.empty() ? std::string("no models listed") : models) + ")";
        if (unset)
            lines.push_back(
                warn("server found", text + ", not in use",
                     "pick it in " + in_settings(names::kSectionAi, names::kControlFindServers)));
        else
            lines.push_back(ok("server found", text));
    }
    return lines;
}

/// The watched folders as the settings list them, missing ones included (the usual reading leaves
/// those out, and a folder that vanished is exactly what the doctor should name).
std::vector<fs::path> listed_folders(const storage::Settings& read) {
    std::vector<fs::path> folders;
    Json const& settings = read.json();
    // When the key is absent or holds no array, the usual reading decides. An empty array does not
    // fall back: it gives no folders, and the caller reports "none".
    auto const listed = settings.find(storage::settings::kWatchedFolders);
    if (listed == settings.end() || !listed->is_array())
        return read.watched_folders();
    for (auto const& item : *listed)
        if (item.is_string())
            folders.emplace_back(item.get<std::string>());
    return folders;
}

// Gives one line per watched folder: the first condition that fails decides it and ends that
// folder's checks. The order matters, as a hook is worth looking for only in a folder that exists
// and is a repository.
std::vector<DoctorLine> folders(const storage::Settings& settings) {
    auto const watched = listed_folders(settings);
    if (watched.empty())
        return {warn("watched folders", "none",
                     "add a repository in " + in_settings(names::kSectionProjects))};
    bool const hooks_on = storage::settings::git_hook_enabled(settings.json());
    std::vector<DoctorLine> lines;
    for (auto const& folder : watched) {
        std::string const subject = "folder " + folder.string();
        // With an error code the filesystem calls return false instead of throwing, so a folder
        // that cannot be examined is reported as well and does not end the whole report.
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            lines.push_back(
                failed(subject, "missing",
                       "restore it, or remove it in " + in_settings(names::kSectionProjects)));
            continue;
        }
        // Accepts .git as a folder or as a file, which is what git puts in linked worktrees. A
        // folder inside a repository has none of its own, hence the advice about the top folder.
        if (!fs::exists(folder / ".git", ec)) {
            lines.push_back(warn(subject, "not a git repository; no commits are logged",
                                 "run git init there, or watch the repository's top folder"));
            continue;
        }
        auto const hook = capture::hook_path(folder);
        // The setting is asked only when there is no hook. A hook that is in place is checked
        // further even if commit logging is switched off.
        if (!fs::exists(hook, ec)) {
            if (hooks_on)
                lines.push_back(warn(subject, "no post-commit hook; commits are not logged",
                                     "start Quietpad once, or switch " +
                                         std::string(names::kCaptureCommits) + " off and on in " +
                                         in_settings(names::kSectionTriggers)));
            else
                lines.push_back(ok(subject, "commit logging is switched off"));
            continue;
        }
        // The marker tells Quietpad's hook from one the user wrote. Without it the file is taken
        // as the user's own, so the advice is to add a line and not to replace the file.
        if (read_text(hook).find(capture::kGitHookMarker) == std::string::npos) {
            lines.push_back(warn(subject,
                                 "your own post-commit hook " + hook.string() +
                                     " is kept; commits are not logged",
                                 "add the line: quietpad --qtpd-git-commit \"$PWD\" & to it"));
            continue;
        }
        // Git ignores a hook that lacks the executable bit, so a hook with the right content would
        // still log nothing.
        if (::access(hook.c_str(), X_OK) != 0) {
            lines.push_back(failed(subject, "the hook " + hook.string() + " is not executable",
                                   "chmod +x " + hook.string()));
            continue;
        }
        // Reached only when the folder, the repository, the marker and the permission have all
        // passed.
        lines.push_back(ok(subject, "git repository with Quietpad's post-commit hook"));
    }
    return lines;
}

/// Which coding agents are found (their data folder exists) and which of them are read; then
/// one line for each agent that wrote sessions this version cannot place.
std::vector<DoctorLine> coding_agents(const Json& settings) {
    // found holds the names in read and off together. With A enabled, B switched off and both
    // found, the line says "found A, B; reads A (not B)".
    std::string found, read, off;
    auto add = [](std::string& list, const std::string& name) {
        list += (list.empty() ? "" : ", ") + name;
    };
    for (auto const& agent : agents::list_agents(settings)) {
        // An agent that is enabled but not found goes into none of the lists, so it is not
        // mentioned.
        if (agent.enabled && agent.found)
            add(read, agent.name);
        else if (agent.found)
            add(off, agent.name);
        if (agent.found)
            add(found, agent.name);
    }
    // Exactly one summary line comes first: nothing found is fine, found but none read is a
    // warning, and otherwise the names are listed.
    std::vector<DoctorLine> lines;
    if (found.empty())
        lines.push_back(ok("coding agents", "none found; no prompts are logged"));
    else if (read.empty())
        lines.push_back(warn("coding agents", "found " + found + "; none is read",
                             "switch them on in " + in_settings(names::kSectionAgents)));
    else
        lines.push_back(ok("coding agents", "found " + found + "; reads " + read +
                                                (off.empty() ? "" : " (not " + off + ")")));
    // Runs whatever the summary said, so these warnings can follow an ok line.
    for (auto const& unread : agents::unread_agent_logs())
        lines.push_back(
            warn("agent logs", unread, "update Quietpad; those prompts are not logged"));
    return lines;
}

// Reports the login shell first, then the other known shells. A missing hook is a warning for the
// login shell only, where the user's commands are expected; for another installed shell it is a
// plain ok line.
std::vector<DoctorLine> shell_hooks() {
    std::vector<DoctorLine> lines;
    auto const login = capture::login_shell();
    if (login) {
        std::string const name(capture::shell_name(*login));
        // The display form of the startup file's place, used in both outcomes so the user knows
        // where to look.
        auto const where = capture::shell_rc_display(*login);
        if (capture::is_shell_hook_installed(*login))
            lines.push_back(ok(name + " hook", "in " + where));
        else
            lines.push_back(
                warn(name + " hook",
                     "not in " + where + "; failing commands in " + name + " are not logged",
                     "switch it on in " + in_settings(names::kSectionTriggers)));
    } else {
        // The path can be missing too, and the line then says "(unknown)". Otherwise its last part
        // is enough: "/usr/bin/tcsh" is shown as "tcsh".
        auto const path = capture::login_shell_path();
        lines.push_back(warn("shell hook",
                             "your login shell " +
                                 (path ? fs::path(*path).filename().string() : "(unknown)") +
                                 " is not bash, zsh or fish; its failing commands are not logged",
                             "use one of those to have them logged"));
    }
    for (auto const shell : capture::kShells) {
        // Already reported above. When the login shell is not one of the known ones, nothing is
        // skipped here.
        if (shell == login)
            continue;
        std::string const name(capture::shell_name(shell));
        // Asked before whether the shell is installed, so a hook left behind by a removed shell
        // still shows. A shell with neither hook nor program gets no line.
        if (capture::is_shell_hook_installed(shell))
            lines.push_back(ok(name + " hook", "in " + capture::shell_rc_display(shell)));
        else if (capture::shell_is_installed(shell))
            lines.push_back(ok(name + " hook", "off; failing commands in " + name +
                                                   " are not logged (not your login shell)"));
    }
    return lines;
}

/// What keeps a host manifest from serving its browser: it names no program that runs, or it does
/// not allow the Quietpad extension in the browser's form; "" when it serves.
std::string manifest_problem(const capture::BrowserHost& host) {
    // A missing file, broken JSON and JSON that is no object are all treated as an empty object.
    // They then end at the program check, as "names no program that runs (none)".
    auto const parsed = parse_json(read_text(host.manifest));
    Json const manifest = parsed && parsed->is_object() ? *parsed : Json::object();
    std::string program;
    if (auto it = manifest.find("path"); it != manifest.end() && it->is_string())
        program = it->get<std::string>();
    // Tested before the permissions, because a browser that is allowed to call the host still gets
    // nothing if the program cannot be started.
    if (program.empty() || ::access(program.c_str(), X_OK) != 0)
        return "names no program that runs (" + (program.empty() ? "none" : program) + ")";
    bool const firefox = host.browser.form == capture::HostForm::firefox;
    auto const allowed = manifest.find(firefox ? "allowed_extensions" : "allowed_origins");
    // True only for a non-empty array; a missing key or a value of another type counts as allowing
    // nobody. find may be used on it below only because lists is tested first.
    bool const lists = allowed != manifest.end() && allowed->is_array() && !allowed->empty();
    if (firefox &&
        !(lists && std::ranges::find(*allowed, Json(capture::kFirefoxAddonId)) != allowed->end()))
        return "does not allow the add-on " + std::string(capture::kFirefoxAddonId);
    // The Chromium family is held to less than Firefox: one entry of some kind is enough, while
    // Firefox must list the add-on's exact id.
    if (!firefox && !lists)
        return "allows no extension";
    return "";
}

/// One line per browser that has run here (and per manifest left for one that has not, when it
/// is broken): ok only when the browser finds a host that starts.
std::vector<DoctorLine> browser_hosts() {
    // Fails as a whole when the places to look in cannot be worked out, and the report then has
    // this single line for browsers.
    auto const hosts = capture::browser_hosts();
    if (!hosts)
        return {failed("browsers", hosts.error(), "set HOME to your home folder")};
    std::string const install = "install the host in " + in_settings(names::kSectionExtension);
    std::vector<DoctorLine> lines;
    for (auto const& host : *hosts) {
        std::string const subject = "browser " + std::string(host.browser.name);
        // Adds a line without ending this browser's checks, so a sandboxed browser can get a
        // second line about its manifest.
        if (!host.sandbox.empty())
            lines.push_back(warn(subject + " (" + std::string(host.sandbox) + ")",
                                 "reaches hosts only through the desktop portal, which Quietpad "
                                 "is not tested with",
                                 "use the browser from a Debian package (or its maker's .deb) "
                                 "to log its errors"));
        // Without a host there is no manifest to read, and the empty text keeps that case for the
        // branches below.
        std::string const problem =
            host.host == capture::HostPlace::none ? "" : manifest_problem(host);
        // The order of the branches carries the rule. A broken manifest is reported even for a
        // browser that has not run here; after that such a browser is skipped; one that has run
        // gets a warning without a host and an ok with one. The advice for a broken manifest
        // depends on whether the user or the package installed it.
        if (!problem.empty())
            lines.push_back(failed(subject, host.manifest.string() + " " + problem,
                                   host.host == capture::HostPlace::user
                                       ? "reinstall it in " + in_settings(names::kSectionExtension)
                                       : "reinstall the quietpad package"));
        else if (!host.found)
            continue;
        else if (host.host == capture::HostPlace::none)
            lines.push_back(
                warn(subject,
                     "no host in " + host.browser.user_dir.string() + "; its errors are not logged",
                     install));
        else
            lines.push_back(ok(subject, "host " + host.manifest.string()));
    }
    // Empty means that no browser has run here and that no broken manifest was left behind.
    if (lines.empty())
        lines.push_back(warn("browsers",
                             "none of Firefox, Chrome, Chromium, Brave, Edge or Vivaldi has run "
                             "here; browser errors are not logged",
                             "start your browser once, then " + install));
    return lines;
}

// Checks that the root is known, can be written and has room, in that order.
DoctorLine data_root(storage::Settings& settings) {
    auto const root = settings.data_root();
    if (!root)
        return failed("data root", root.error(),
                      "choose another folder in " + in_settings(names::kSectionDataFolder));
    std::error_code ec;
    // With root "/home/u/a/b" and nothing below "/home/u", the probe ends at "/home/u". The loop
    // also stops at "/", which is its own parent, and at a relative path with no parent left.
    fs::path probe = *root;
    // The root may not exist yet: the nearest folder above it must take it.
    while (!fs::exists(probe, ec) && probe.has_parent_path() && probe != probe.parent_path())
        probe = probe.parent_path();
    if (::access(probe.c_str(), W_OK) != 0)
        return failed("data root", root->string() + " is not writable",
                      "fix its permissions or choose another folder in " +
                          in_settings(names::kSectionDataFolder));
    // Asks about the probe because the root itself may not exist, and the call would fail on it. A
    // success clears ec, so what the loop above left there does not count.
    auto const space = fs::space(probe, ec);
    if (ec)
        return warn("data root", root->string() + ": free space unknown (" + ec.message() + ")",
                    "check the disk");
    // Whole megabytes, rounded down, of what a user without privileges may still take.
    auto const free_mb = space.available / (std::uintmax_t{1024} * 1024);
    std::string const found =
        root->string() + ", writable, " + std::to_string(free_mb) + " MB free";
    // 209715200 bytes are exactly 200 MB and pass; one byte less is rounded down to 199 and warns.
    if (free_mb < 200)
        return warn("data root", found, "free some space: entries and screenshots need room");
    return ok("data root", found);
}

std::vector<DoctorLine> desktop() {
    std::vector<DoctorLine> lines;
    // Both are usually set in a Wayland session that also runs X programs, so Wayland is named
    // first. The variables are only read; no connection to the display is tried.
    if (has_text("WAYLAND_DISPLAY") || has_text("DISPLAY"))
        lines.push_back(ok("display", has_text("WAYLAND_DISPLAY") ? "Wayland" : "X11"));
    else
        lines.push_back(warn("display", "no graphical session here",
                             "run this in your desktop session to check the window and tray"));
    // Returns here because the tray question below travels over this bus and would have nowhere to
    // go.
    if (!has_text("DBUS_SESSION_BUS_ADDRESS")) {
        lines.push_back(warn("session bus", "DBUS_SESSION_BUS_ADDRESS is not set",
                             "run this in your desktop session; Quietpad needs its D-Bus"));
        return lines;
    }
    lines.push_back(ok("session bus", "set"));
    // Asks the bus itself whether some program owns the tray watcher's name, which does not start
    // one. The reply is awaited for 2000 ms at most, so a silent bus cannot hold up the report.
    auto const reply = platform::run_process(
        "dbus-send",
        {"--session", "--print-reply", "--reply-timeout=2000", "--dest=org.freedesktop.DBus",
         "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
         "string:org.kde.StatusNotifierWatcher"},
        fs::temp_directory_path());
    // Not being able to ask is kept apart from the answer "no": dbus-send may be missing or may
    // have failed, which says nothing about the tray.
    if (!reply || reply->status != 0)
        lines.push_back(warn("tray", "could not ask the session bus for a tray",
                             "install dbus-bin to let the doctor check"));
    else if (reply->out.find("boolean true") != std::string::npos)
        lines.push_back(ok("tray", "a StatusNotifier tray is running"));
    else
        lines.push_back(warn("tray", "no StatusNotifier tray in this session",
                             "on GNOME install the AppIndicator extension; Quietpad runs without "
                             "it, open it from the applications menu"));
    return lines;
}

} // namespace

std::vector<DoctorLine> doctor_checks() {
    // One reading of the settings serves every check.
    auto settings = storage::Settings::read();
    // Made once and given to both model checks, so they agree on whether an endpoint is set.
    ai::AiConfig const config = ai::ai_config_from_settings(settings.json());
    std::vector<DoctorLine> lines;
    // Takes the list by value and moves its lines out, so a check's result goes into the report
    // without copying the texts.
    auto append = [&](std::vector<DoctorLine> more) {
        for (auto& line : more)
            lines.push_back(std::move(line));
    };
    // From here on the order of the calls is what the user reads. The checks run one after
    // another, so a slow model server delays the whole report.
    lines.push_back(model_server(config));
    append(servers_found(config));
    append(folders(settings));
    append(shell_hooks());
    append(coding_agents(settings.json()));
    append(browser_hosts());
    lines.push_back(data_root(settings));
    append(desktop());
    return lines;
}

std::string doctor_line_text(const DoctorLine& line) {
    // The levels are four characters wide, "ok" being padded, so the subjects line up below one
    // another.
    std::string_view const level = line.health == Health::ok     ? "ok  "
                                   : line.health == Health::warn ? "warn"
                                                                 : "fail";
    std::string text = std::string(level) + "  " + line.subject + ": " + line.found;
    if (!line.todo.empty())
        text += " \u2014 " + line.todo;
    return text;
}

} // namespace quietpad::modes
