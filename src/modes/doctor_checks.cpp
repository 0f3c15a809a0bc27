#include "ai/config.h"
#include "ai/model_check.h"
#include "ai/server_finder.h"
#include "capture/git_hook.h"
#include "capture/host_manifest.h"
#include "capture/shell_hook.h"
#include "modes/doctor.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/process.h"
#include "platform/text.h"
#include "storage/config.h"
#include "storage/data_root.h"
#include "storage/projects.h"
#include "storage/settings.h"
#include "storage/settings_keys.h"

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
DoctorLine warn(std::string subject, std::string found, std::string todo) {
    return {Health::warn, std::move(subject), std::move(found), std::move(todo)};
}
DoctorLine failed(std::string subject, std::string found, std::string todo) {
    return {Health::fail, std::move(subject), std::move(found), std::move(todo)};
}

std::string seconds(std::chrono::milliseconds took) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(took.count()) / 1000.0);
    return text;
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool has_text(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

DoctorLine model_server(const ai::AiConfig& config) {
    if (platform::trim(config.endpoint).empty())
        return warn("model server", "none set; entries keep the capture and its facts, no summary",
                    "start one (llama-server, Ollama, LM Studio, vLLM) and pick it in Settings > "
                    "AI provider > Find running servers");
    auto options = ai::CallOptions{};
    options.timeout = kDoctorRequestTimeout;
    auto const check = ai::check_model(config, options);
    std::string model = check.model.empty() ? "no model named" : "model " + check.model;
    if (check.model_from_list)
        model += " (the server's first)";
    std::string const where = config.endpoint + ", " + model + ", " + seconds(check.took);
    switch (check.verdict) {
    case ai::Verdict::works:
        return ok("model server", where + ": drafts entries");
    case ai::Verdict::not_json:
        return warn("model server", where + ": answers, but not as JSON",
                    "use an instruction-tuned model; entries are kept without summaries meanwhile");
    case ai::Verdict::model_not_found:
        return failed("model server", where + ": the server does not know this model",
                      "name a model the server lists (Settings > AI provider > Find running "
                      "servers), or pull it first");
    case ai::Verdict::unreachable:
        return failed("model server", where + ": unreachable (" + check.detail + ")",
                      "start the server, or correct the address in Settings > AI provider");
    case ai::Verdict::timed_out:
        return failed("model server", where + ": no answer in time",
                      "check that the server is not stuck loading; try a smaller model");
    case ai::Verdict::failed:
        break;
    }
    return failed("model server", where + ": " + check.detail,
                  "look at the server's own log for this error");
}

std::vector<DoctorLine> servers_found(const ai::AiConfig& config) {
    auto const found = ai::find_model_servers(ai::server_probes());
    bool const unset = platform::trim(config.endpoint).empty();
    if (found.empty())
        return {ok("servers found", "no model server answers on this machine's usual ports")};
    std::vector<DoctorLine> lines;
    for (auto const& server : found) {
        std::string models;
        for (auto const& model : server.models)
            models += (models.empty() ? "" : ", ") + model;
        std::string text = server.kind + " at " + server.endpoint + " (" +
                           (models.empty() ? std::string("no models listed") : models) + ")";
        if (unset)
            lines.push_back(warn("server found", text + ", not in use",
                                 "pick it in Settings > AI provider > Find running servers"));
        else
            lines.push_back(ok("server found", text));
    }
    return lines;
}

/// The watched folders as the settings list them, missing ones included (the usual reading leaves
/// those out, and a folder that vanished is exactly what the doctor should name).
std::vector<fs::path> listed_folders() {
    std::vector<fs::path> folders;
    Json const settings = storage::read_config();
    auto const listed = settings.find(storage::settings::kWatchedFolders);
    if (listed == settings.end() || !listed->is_array())
        return storage::load_watched_folders();
    for (auto const& item : *listed)
        if (item.is_string())
            folders.emplace_back(item.get<std::string>());
    return folders;
}

std::vector<DoctorLine> folders() {
    auto const watched = listed_folders();
    if (watched.empty())
        return {warn("watched folders", "none", "add a repository in Settings > Projects")};
    bool const hooks_on = storage::settings::git_hook_enabled();
    std::vector<DoctorLine> lines;
    for (auto const& folder : watched) {
        std::string const subject = "folder " + folder.string();
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            lines.push_back(
                failed(subject, "missing", "restore it, or remove it in Settings > Projects"));
            continue;
        }
        if (!fs::exists(folder / ".git", ec)) {
            lines.push_back(warn(subject, "not a git repository; no commits are logged",
                                 "run git init there, or watch the repository's top folder"));
            continue;
        }
        auto const hook = capture::hook_path(folder);
        if (!fs::exists(hook, ec)) {
            if (hooks_on)
                lines.push_back(warn(subject, "no post-commit hook; commits are not logged",
                                     "start Quietpad once, or switch Commits off and on in "
                                     "Settings > Capture"));
            else
                lines.push_back(ok(subject, "commit logging is switched off"));
            continue;
        }
        if (read_text(hook).find(capture::kGitHookMarker) == std::string::npos) {
            lines.push_back(warn(subject,
                                 "your own post-commit hook " + hook.string() +
                                     " is kept; commits are not logged",
                                 "add the line: quietpad --qtpd-git-commit \"$PWD\" & to it"));
            continue;
        }
        if (::access(hook.c_str(), X_OK) != 0) {
            lines.push_back(failed(subject, "the hook " + hook.string() + " is not executable",
                                   "chmod +x " + hook.string()));
            continue;
        }
        lines.push_back(ok(subject, "git repository with Quietpad's post-commit hook"));
    }
    return lines;
}

std::vector<DoctorLine> shell_hooks() {
    std::vector<DoctorLine> lines;
    auto const login = capture::login_shell();
    if (login) {
        std::string const name(capture::shell_name(*login));
        auto const where = capture::shell_rc_display(*login);
        if (capture::is_shell_hook_installed(*login))
            lines.push_back(ok(name + " hook", "in " + where));
        else
            lines.push_back(
                warn(name + " hook",
                     "not in " + where + "; failing commands in " + name + " are not logged",
                     "switch it on in Settings \u2192 Triggers"));
    } else {
        auto const path = capture::login_shell_path();
        lines.push_back(warn("shell hook",
                             "your login shell " +
                                 (path ? fs::path(*path).filename().string() : "(unknown)") +
                                 " is not bash, zsh or fish; its failing commands are not logged",
                             "use one of those to have them logged"));
    }
    for (auto const shell : capture::kShells) {
        if (shell == login)
            continue;
        std::string const name(capture::shell_name(shell));
        if (capture::is_shell_hook_installed(shell))
            lines.push_back(ok(name + " hook", "in " + capture::shell_rc_display(shell)));
        else if (capture::shell_is_installed(shell))
            lines.push_back(ok(name + " hook", "off; failing commands in " + name +
                                                   " are not logged (not your login shell)"));
    }
    return lines;
}

std::vector<DoctorLine> host_manifests() {
    auto const paths = capture::native_host_manifest_paths();
    if (!paths)
        return {failed("browser host", paths.error(), "set HOME to your home folder")};
    std::vector<DoctorLine> lines;
    for (auto const& path : *paths) {
        std::error_code ec;
        if (!fs::exists(path, ec))
            continue;
        auto const manifest = parse_json(read_text(path));
        std::string program;
        if (manifest && manifest->is_object() && manifest->contains("path") &&
            (*manifest)["path"].is_string())
            program = (*manifest)["path"].get<std::string>();
        if (program.empty() || ::access(program.c_str(), X_OK) != 0)
            lines.push_back(failed("browser host",
                                   path.string() + " names no program that runs (" +
                                       (program.empty() ? "none" : program) + ")",
                                   "reinstall it in Settings > Browser extension"));
        else
            lines.push_back(ok("browser host", path.string()));
    }
    if (lines.empty())
        lines.push_back(warn("browser host", "no manifest; browser errors are not logged",
                             "install it in Settings > Browser extension"));
    return lines;
}

DoctorLine data_root() {
    auto const root = storage::data_root();
    if (!root)
        return failed("data root", root.error(), "choose another folder in Settings > Storage");
    std::error_code ec;
    fs::path probe = *root;
    // The root may not exist yet: the nearest folder above it must take it.
    while (!fs::exists(probe, ec) && probe.has_parent_path() && probe != probe.parent_path())
        probe = probe.parent_path();
    if (::access(probe.c_str(), W_OK) != 0)
        return failed("data root", root->string() + " is not writable",
                      "fix its permissions or choose another folder in Settings > Storage");
    auto const space = fs::space(probe, ec);
    if (ec)
        return warn("data root", root->string() + ": free space unknown (" + ec.message() + ")",
                    "check the disk");
    auto const free_mb = space.available / (1024 * 1024);
    std::string const found =
        root->string() + ", writable, " + std::to_string(free_mb) + " MB free";
    if (free_mb < 200)
        return warn("data root", found, "free some space: entries and screenshots need room");
    return ok("data root", found);
}

std::vector<DoctorLine> desktop() {
    std::vector<DoctorLine> lines;
    if (has_text("WAYLAND_DISPLAY") || has_text("DISPLAY"))
        lines.push_back(ok("display", has_text("WAYLAND_DISPLAY") ? "Wayland" : "X11"));
    else
        lines.push_back(warn("display", "no graphical session here",
                             "run this in your desktop session to check the window and tray"));
    if (!has_text("DBUS_SESSION_BUS_ADDRESS")) {
        lines.push_back(warn("session bus", "DBUS_SESSION_BUS_ADDRESS is not set",
                             "run this in your desktop session; Quietpad needs its D-Bus"));
        return lines;
    }
    lines.push_back(ok("session bus", "set"));
    auto const reply = platform::run_process(
        "dbus-send",
        {"--session", "--print-reply", "--reply-timeout=2000", "--dest=org.freedesktop.DBus",
         "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
         "string:org.kde.StatusNotifierWatcher"},
        fs::temp_directory_path());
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
    ai::AiConfig const config = ai::load_ai_config();
    std::vector<DoctorLine> lines;
    auto append = [&](std::vector<DoctorLine> more) {
        for (auto& line : more)
            lines.push_back(std::move(line));
    };
    lines.push_back(model_server(config));
    append(servers_found(config));
    append(folders());
    append(shell_hooks());
    append(host_manifests());
    lines.push_back(data_root());
    append(desktop());
    return lines;
}

std::string doctor_line_text(const DoctorLine& line) {
    std::string_view const level = line.health == Health::ok     ? "ok  "
                                   : line.health == Health::warn ? "warn"
                                                                 : "fail";
    std::string text = std::string(level) + "  " + line.subject + ": " + line.found;
    if (!line.todo.empty())
        text += " \u2014 " + line.todo;
    return text;
}

} // namespace quietpad::modes
