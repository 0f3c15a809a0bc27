"""The settings view in the real window: every section's control against the files it changes
(the settings file, git hooks, .zshrc, the browser's host manifest, the autostart entry), the
error line, the theme, and the defaults of a settings file without any key.

usage: settings_test.py QUIETPAD WEBKIT_WEBDRIVER FAKE_MODEL
"""

import json
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2e import ELEMENT_KEY, TAB, check, check_eq, main, wait_until  # noqa: E402

# The names the page shows, from the one list of them.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "ui", "src",
                       "names.json")) as names_file:
    NAMES = json.load(names_file)
ADD_TITLE = "Choose a project folder to watch"
DATA_ROOT_TITLE = "Choose where Quietpad stores captured entries and screenshots"
OUTPUT_TITLE = "Choose where Quietpad exports documents"
NOT_GIT = ("This folder is not a git project. Quietpad watches project repositories — "
           "select the root folder of one repository (you can add more than one).")
NO_OUTPUT = "Not set — choose where compiled documents get exported"
HOOK_MARKER = "# qtpd-managed-hook"
SHELL_MARKER = "# qtpd-managed-shell-hook"
# The accent's deeper shade, which text in the accent colour wears.
ACCENT = "rgb(200, 15, 37)"


# The rows of the view: each row's title, description and control text, by its name.
ROWS = """
return Object.fromEntries([...document.querySelectorAll('.settings-row')].map((r) => {
  const part = (cls) => { const e = r.querySelector(cls); return e ? e.textContent : null; };
  return [r.dataset.row, {title: part('.settings-row-title'),
                          description: part('.settings-row-description'),
                          control: part('.settings-row-control')}];
}));
"""


# The registration snippets of the coding agents section, by name.
SNIPPETS = """
return Object.fromEntries([...document.querySelectorAll('[data-snippet]')]
    .map((s) => [s.dataset.snippet, s.querySelector('pre').textContent]));
"""


def cases_for(app):
    home = app.home
    repos = {}
    config_path = os.path.join(home.app_data, "config.json")
    manifest = os.path.join(home.config, "google-chrome", "NativeMessagingHosts",
                            "com.quietpad.native.json")
    autostart = os.path.join(home.config, "autostart", "com.quietpad.Quietpad.desktop")
    zshrc = os.path.join(home.home, ".zshrc")

    def config():
        with open(config_path) as f:
            return json.load(f)

    def open_settings():
        app.click_text("Settings")
        app.find_by_text("Settings", "h1")
        app.find(".settings-view")
        # Values arrive one by one and some (the coding agents' commands) push the rows below
        # them down: a native click before they are all in lands on whatever moved under it.
        wait_until("the settings to finish loading", lambda: app.js(
            "return !document.querySelector('.settings-view').textContent.includes('Loading…')"))

    def switch(row):
        return app.find(f'[data-row="{row}"] [role="switch"]')

    def switch_on(row):
        return app.attribute(switch(row), "aria-checked") == "true"

    def flip(row, want):
        app.click(switch(row))
        wait_until(f"the {row} switch to read {want}", lambda: switch_on(row) == want)

    def button(row):
        return app.find(f'[data-row="{row}"] button')

    def text_of(css):
        found = app.find_all(css)
        return app.element_text(found[0]) if found else None

    def error():
        return text_of(".settings-error")

    def wait_error(want):
        wait_until(f"the error {want!r}", lambda: error() == want)

    def projects():
        return app.js("return [...document.querySelectorAll('.settings-project')].map((p) => "
                      "[p.querySelector('.settings-project-name').textContent, "
                      "p.querySelector('.settings-project-path').textContent])")

    def watched():
        return [f["name"] for f in app.ok("get_watched_folders")]

    def picked(path, click):
        """Answers the next folder picker with `path`, runs `click` and waits for the picker."""
        app.pick(path)
        before = len(app.picker_titles())
        click()
        wait_until("the folder picker", lambda: len(app.picker_titles()) > before)
        return app.picker_titles()[-1]

    def a_settings_file_without_keys_shows_the_defaults():
        repos["alpha"] = app.git_repo("alpha")
        app.ok("add_watched_folder", {"path": repos["alpha"]})
        # The window keeps its folder list; the file on disk holds no key at all, and the data
        # root is gone, so the view's own query has to create it again.
        home.write_config("{}")
        shutil.rmtree(home.data_root)
        app.reload()
        open_settings()
        wait_until("the data root", lambda: text_of('[data-row="data-root"] .settings-path')
                   == home.data_root)
        check(os.path.isdir(home.data_root), "the data root was created")
        check_eq(config().get("dataRoot"), home.data_root, "the stored data root")
        check_eq(switch_on("git-trigger"), False, "git commit trigger")
        check_eq(switch_on("shell-trigger-zsh"), False, "shell error trigger")
        check_eq(switch_on("manual-trigger"), True, "manual trigger")
        check_eq(switch_on("run-in-background"), True, "run in background")
        check_eq(switch_on("launch-at-login"), False, "launch at login")
        check_eq(text_of("[data-agents-none]"), "No coding agent found on this machine.",
                 "the coding agents found")
        check_eq(text_of('[data-row="output-folder"] .settings-path'), NO_OUTPUT, "output folder")
        check_eq(app.element_text(button("output-folder")), "Choose…", "output folder button")
        check_eq(app.element_text(button("native-host")), "Install", "native host button")
        check_eq(app.js("return [...document.querySelectorAll('.settings-ai input')]"
                        ".map((i) => [i.value, i.placeholder])"),
                 [["", "http://127.0.0.1:8080"], ["", "model label (optional)"],
                  ["", "http://127.0.0.1:8081"], ["", "model label (optional)"]], "AI fields")
        check_eq(projects(), [["alpha", repos["alpha"]]], "the watched projects")
        check_eq(error(), None, "the error line")
        version = app.ok("shell_get_version")
        check(version, "a version")
        rows = app.js(ROWS)
        check_eq(rows["version"]["control"], version, "the version row")
        check_eq(rows["connection"]["control"], "Disconnected", "the connection row")
        check_eq(rows["theme"], {"title": "Theme", "description": "Light",
                                 "control": "Switch to dark"}, "the theme row")
        check_eq(rows["manual-trigger"]["description"], '"Log this now" from the home view',
                 "the manual trigger's description")
        sections = app.js("return [...document.querySelectorAll('.settings-section > h2')]"
                          ".map((h) => h.textContent)")
        check_eq(sections, list(NAMES["sections"].values()), "the sections")
        check_eq(sorted(config()), ["dataRoot"], "the settings file after opening the view")

    def add_project():
        repos["gamma"] = app.git_repo("gamma")
        title = picked(repos["gamma"], lambda: app.click_text("Add project…"))
        check_eq(title, ADD_TITLE, "the picker's title")
        wait_until("gamma in the list", lambda: len(projects()) == 2)
        check_eq(projects(), [["alpha", repos["alpha"]], ["gamma", repos["gamma"]]], "the list")
        check_eq(watched(), ["alpha", "gamma"], "the watched folders")

    def adding_a_watched_folder_again_is_refused():
        picked(repos["gamma"], lambda: app.click_text("Add project…"))
        wait_error("That folder is already being watched.")
        check_eq(len(projects()), 2, "the list after the refusal")
        check_eq(app.js("const e = getComputedStyle(document.querySelector('.settings-error'));"
                        "return [e.color, e.fontFamily.includes('Mono')]"), [ACCENT, True],
                 "the error line's look")

    def adding_a_folder_that_is_not_a_git_project_is_refused():
        picked(app.plain_folder("notes"), lambda: app.click_text("Add project…"))
        wait_error(NOT_GIT)
        check_eq(watched(), ["alpha", "gamma"], "the watched folders")

    def a_cancelled_picker_changes_nothing_and_clears_the_error():
        picked(None, lambda: app.click_text("Add project…"))
        wait_until("the error to clear", lambda: error() is None)
        check_eq(watched(), ["alpha", "gamma"], "the watched folders")

    def remove_project():
        archive = os.path.join(home.data_root, "gamma", "2026-01-01")
        os.makedirs(archive)
        app.click(app.find(f'[data-path="{repos["gamma"]}"] button'))
        wait_until("gamma to leave the list", lambda: len(projects()) == 1)
        check_eq(projects(), [["alpha", repos["alpha"]]], "the list")
        check_eq(watched(), ["alpha"], "the watched folders")
        check(os.path.isdir(archive), "the archive stays")

    def change_the_data_root():
        real = os.path.join(home.root, "roots", "real")
        os.makedirs(real)
        link = os.path.join(home.root, "roots", "link")
        os.symlink(real, link)
        title = picked(link, lambda: app.click(button("data-root")))
        check_eq(title, DATA_ROOT_TITLE, "the picker's title")
        path = '[data-row="data-root"] .settings-path'
        wait_until("the new data root", lambda: text_of(path) == link)
        check_eq(config()["dataRoot"], real, "the stored data root")
        check(os.path.isdir(os.path.join(real, "gamma", "2026-01-01")), "the history moved")
        # A folder that does not exist is refused with the system's reason.
        picked(os.path.join(home.root, "roots", "missing"), lambda: app.click(button("data-root")))
        wait_until("the error", lambda: (error() or "").startswith("Cannot access folder: "))
        check_eq(text_of(path), link, "the data root shown after the refusal")
        check_eq(config()["dataRoot"], real, "the stored data root after the refusal")

    def choose_and_change_the_output_folder():
        first = os.path.join(home.root, "exports")
        os.makedirs(first)
        title = picked(first, lambda: app.click(button("output-folder")))
        check_eq(title, OUTPUT_TITLE, "the picker's title")
        path = '[data-row="output-folder"] .settings-path'
        wait_until("the output folder", lambda: text_of(path) == first)
        check_eq(app.element_text(button("output-folder")), "Change", "the button")
        check_eq(config()["outputFolder"], first, "the stored output folder")
        second = os.path.join(home.root, "exports-2")
        os.makedirs(second)
        picked(second, lambda: app.click(button("output-folder")))
        wait_until("the changed output folder", lambda: text_of(path) == second)
        check_eq(config()["outputFolder"], second, "the stored output folder")
        check_eq(error(), None, "the error line")

    def git_commit_trigger():
        hook = os.path.join(repos["alpha"], ".git", "hooks", "post-commit")
        flip("git-trigger", True)
        check_eq(config()["gitHookEnabled"], True, "the setting")
        with open(hook) as f:
            check(HOOK_MARKER in f.read(), "the managed hook")
        flip("git-trigger", False)
        check_eq(config()["gitHookEnabled"], False, "the setting")
        check(not os.path.exists(hook), "the hook is removed")

    def shell_error_trigger():
        before = "export EDITOR=vi\n"
        with open(zshrc, "w") as f:
            f.write(before)
        flip("shell-trigger-zsh", True)
        with open(zshrc) as f:
            check_eq(f.read().count(SHELL_MARKER), 2, "markers in .zshrc")
        flip("shell-trigger-zsh", False)
        with open(zshrc) as f:
            check_eq(f.read(), before, ".zshrc after uninstalling")

    def a_failed_hook_install_shows_its_error():
        with open(zshrc, "wb") as f:
            f.write(b"export NAME=\xff\xfe\n")
        try:
            app.click(switch("shell-trigger-zsh"))
            wait_until("the error", lambda: (error() or "").endswith("it is not valid UTF-8"))
            check_eq(switch_on("shell-trigger-zsh"), False, "the switch after the failure")
        finally:
            os.unlink(zshrc)

    def agent_switches():
        # Two agents used in this home: each found, each on (nothing stored yet), each switched
        # on its own.
        os.makedirs(os.path.join(home.home, ".claude"), exist_ok=True)
        os.makedirs(os.path.join(home.home, ".codex"), exist_ok=True)
        app.reload()
        open_settings()
        wait_until("the agents found", lambda: app.find_all('[data-row="agent-codex"]'))
        check_eq([switch_on("agent-claude-code"), switch_on("agent-codex")], [True, True],
                 "the agents' switches")
        check_eq(app.find_all('[data-row="agent-gemini"]'), [], "an agent not found has no switch")
        flip("agent-codex", False)
        wait_until("Codex off", lambda: config().get("agentCaptureSource") == ["claude-code"])
        flip("agent-codex", True)
        wait_until("Codex on",
                   lambda: sorted(config().get("agentCaptureSource")) == ["claude-code", "codex"])

    def native_host():
        app.click(button("native-host"))
        wait_until("the manifest", lambda: os.path.isfile(manifest))
        wait_until("Uninstall", lambda: app.element_text(button("native-host")) == "Uninstall")
        app.click(button("native-host"))
        wait_until("the manifest to go", lambda: not os.path.exists(manifest))
        wait_until("Install", lambda: app.element_text(button("native-host")) == "Install")

    def connection_row():
        check_eq(app.js(ROWS)["connection"]["control"], "Disconnected", "the status")
        check_eq(app.find_all('[data-row="connection"] .dot-on'), [], "the dot is not lit")
        # The install steps sit under the rows and name the shipped extension folder.
        shipped = app.element_text(app.find("[data-extension-folder]"))
        check(os.path.isfile(os.path.join(shipped, "manifest.json")), f"folder {shipped!r}")
        # A message handled by the native host a moment ago counts as connected.
        os.makedirs(app.home.app_data, exist_ok=True)
        with open(os.path.join(app.home.app_data, "extension-last-message"), "w") as f:
            f.write(str(int(time.time() * 1000)))
        app.click_text("Home")
        open_settings()
        wait_until("Connected", lambda: app.js(ROWS)["connection"]["control"] == "Connected")
        check(app.find_all('[data-row="connection"] .dot-on'), "the dot is lit")
        os.unlink(os.path.join(app.home.app_data, "extension-last-message"))

    def ai_provider_saved_trimmed():
        values = ["  http://127.0.0.1:8080  ", " qwen2.5-coder ", " http://127.0.0.1:8081", ""]
        fields = app.find_all(".settings-ai input")
        for field, value in zip(fields, values):
            app.clear(field)
            if value:
                app.type(field, value)
        save = app.find_by_text("Save", "button")
        app.click(save)
        app.wait_text("Saved. New captures are drafted by qwen2.5-coder at "
                      "http://127.0.0.1:8080.")
        # Where the pointer is now (the click scrolled the button into sight).
        where = app.js("return JSON.stringify(arguments[0].getBoundingClientRect())",
                       {ELEMENT_KEY: save})
        check_eq(config()["ai"], {"endpoint": "http://127.0.0.1:8080", "model": "qwen2.5-coder",
                                  "visionEndpoint": "http://127.0.0.1:8081", "visionModel": ""},
                 "the stored model settings")
        check_eq(app.ok("get_ai_config")["endpoint"], "http://127.0.0.1:8080", "get_ai_config")
        # A test's line appears under the buttons: Save stays where the pointer is.
        app.click_text("Test")
        wait_until("the test's line", lambda: app.find_all(".settings-ai-check"))
        check_eq(app.js("return JSON.stringify(arguments[0].getBoundingClientRect())",
                        {ELEMENT_KEY: save}), where, "the Save button's place")
        # An edit says it is not saved yet.
        app.type(fields[1], "x")
        app.wait_text("Not saved yet: press Save to use these settings.")
        app.click(save)
        app.wait_text("Saved. New captures are drafted by qwen2.5-coderx at "
                      "http://127.0.0.1:8080.")

    def report_time_settings():
        def shown():
            return [app.property(f, "value") for f in app.find_all(".settings-minutes")]

        wait_until("the defaults", lambda: shown() == ["30", "15"])
        check("reportGapMinutes" not in config(), "nothing stored at first")
        gap, lead_in = app.find_all(".settings-minutes")
        app.clear(lead_in)
        app.type(lead_in, "5")
        app.press(TAB)
        wait_until("the stored lead-in", lambda: config().get("reportLeadInMinutes") == 5)
        check_eq(config()["reportGapMinutes"], 30, "the gap stored beside it")
        app.clear(gap)
        app.type(gap, "0")
        app.press(TAB)
        wait_error("The gap is a whole number of minutes from 1 to 1440")
        check_eq(config()["reportGapMinutes"], 30, "the gap after the refusal")
        check_eq(app.ok("get_report_settings"), {"gapMinutes": 30, "leadInMinutes": 5},
                 "get_report_settings")

    def privacy_patterns_counts_and_the_log_pass():
        # Made up for this test.
        token = "ghp_Abcdefghij0123456789ABCDEFGHIJklmnop"
        with open(os.path.join(home.app_data, "redactions.json"), "w") as f:
            json.dump({"date": time.strftime("%Y-%m-%d"), "kinds": {"GitHub token": 2}}, f)
        # An earlier case may have moved the data root.
        entry = os.path.join(app.ok("get_data_root"), "alpha", "2026-12-01", "session-01",
                             "entry-001-bug.md")
        os.makedirs(os.path.dirname(entry), exist_ok=True)
        raw = ("---\nid: entry-001-bug\ntimestamp: 2026-12-01T10:00:00Z\ntag: bug\n"
               "title: Login\n---\n\ncurl -H 'Authorization: token " + token + "'\n")
        with open(entry, "w") as f:
            f.write(raw)
        def content(css):
            return app.js("const e = document.querySelector(arguments[0]);"
                          "return e ? e.textContent : null", css)

        app.reload()
        open_settings()
        check_eq(switch_on("redaction"), True, "redaction is on by default")
        wait_until("today's count", lambda: content('[data-privacy="today"]') == "GitHub token2")

        # A bad pattern is named as it is typed and cannot be saved; a good one can.
        patterns = app.find("#privacy-patterns")
        save = app.find_by_text("Save patterns", "button")
        app.type(patterns, "(abc")
        wait_until("the pattern's error", lambda: text_of(".settings-privacy-problems") ==
                   'Line 1: Pattern "(abc": missing closing parenthesis at character 4')
        check_eq(app.property(save, "disabled"), True, "save with a bad pattern")
        app.clear(patterns)
        app.type(patterns, "ACME-[0-9]+")
        wait_until("no error", lambda: text_of(".settings-privacy-problems") is None)
        wait_until("save enabled", lambda: app.property(save, "disabled") is False)
        app.click(save)
        wait_until("the stored pattern", lambda: config().get("privacy", {}).get("patterns")
                   == ["ACME-[0-9]+"])

        # Off says what then leaves the machine.
        flip("redaction", False)
        wait_until("the warning", lambda: "handed to coding agents" in
                   (text_of(".settings-privacy-off") or ""))
        check_eq(config()["privacy"]["redaction"], False, "stored off")
        flip("redaction", True)
        check_eq(text_of(".settings-privacy-off"), None, "no warning when on")

        # The log written before: listed first, replaced on request.
        app.click_text("Find secrets in the log")
        wait_until("the listing", lambda: content(".settings-privacy-found") ==
                   "alpha/2026-12-01/session-01/entry-001-bug.md:8 GitHub token")
        with open(entry) as f:
            check_eq(f.read(), raw, "the dry run changes nothing")
        app.click_text("Replace them")
        wait_until("the result", lambda: content('[data-privacy="scan"]') ==
                   "1 replaced in 1 files.")
        with open(entry) as f:
            check_eq(f.read(), raw.replace(token, "[redacted: GitHub token]"), "replaced in place")

    def theme_switches_at_once_and_survives_a_reload():
        def theme():
            return app.js("return document.documentElement.dataset.theme")

        app.click_text("Switch to dark")
        check_eq(theme(), "dark", "the theme right after the click")
        app.find_by_text("Switch to light", "button")
        check_eq(app.js(ROWS)["theme"]["description"], "Dark", "the theme row")
        app.reload()
        check_eq(theme(), "dark", "the theme after a reload")
        open_settings()
        app.click_text("Switch to light")
        check_eq(theme(), "light", "the theme after switching back")
        check_eq(app.js("return localStorage.getItem('qtpd-theme')"), "light", "stored theme")

    def launch_at_login():
        flip("launch-at-login", True)
        check(os.path.isfile(autostart), "the autostart entry")
        check_eq(app.ok("shell_is_login_item_enabled"), True, "the login item")
        flip("launch-at-login", False)
        check(not os.path.exists(autostart), "the autostart entry is removed")

    def run_in_background():
        flip("run-in-background", False)
        check_eq(config()["runInBackground"], False, "the setting")
        flip("run-in-background", True)
        check_eq(config()["runInBackground"], True, "the setting")

    def manual_trigger_hides_log_now_on_the_home_view():
        def log_now_buttons():
            return app.js("return [...document.querySelectorAll('button')]"
                          ".filter((b) => b.textContent === 'Log now').length")

        check("manualTrigger" not in config(), "no stored manual trigger at first")
        flip("manual-trigger", False)
        check_eq(config()["manualTrigger"], False, "the setting")
        app.click_text("Home")
        app.find(".project-card")
        # The view shows the controls until the setting is read, then takes them away.
        wait_until("no Log now buttons while the trigger is off", lambda: log_now_buttons() == 0)
        check_eq(app.find_all("#log-hint"), [], "the hint field while the trigger is off")
        open_settings()
        wait_until("the reloaded switch", lambda: not switch_on("manual-trigger"))
        flip("manual-trigger", True)
        check_eq(config()["manualTrigger"], True, "the setting")
        app.click_text("Home")
        wait_until("the Log now buttons", lambda: log_now_buttons() > 0)
        open_settings()

    def leaving_and_entering_again_reloads():
        app.ok("set_run_in_background", {"enabled": False})
        app.click_text("Home")
        open_settings()
        wait_until("the reloaded switch", lambda: not switch_on("run-in-background"))
        app.ok("set_run_in_background", {"enabled": True})

    def coding_agents_section():
        open_settings()
        app.find_by_text("Coding agents", "h2")
        exe = app.exe
        want = {
            "claude": f"claude mcp add quietpad -- {exe} --qtpd-mcp",
            "codex": f"codex mcp add quietpad -- {exe} --qtpd-mcp",
            "codex-toml": f'[mcp_servers.quietpad]\ncommand = "{exe}"\nargs = ["--qtpd-mcp"]',
        }
        shown = wait_until("the registration commands", lambda: app.js(SNIPPETS) or None)
        check_eq(shown, want, "the commands with the executable's path")
        check(os.path.isfile(exe) and os.path.isabs(exe), f"the path is the executable: {exe!r}")

    def copy_buttons_copy_their_command():
        exe = app.exe

        def status():
            return app.js("return document.getElementById('settings-status').textContent")
        # Through the asynchronous clipboard, recorded in place of the real one.
        app.js("window.__copied = [];"
               "Object.defineProperty(navigator, 'clipboard', {configurable: true, value: {"
               "  writeText: (t) => { window.__copied.push(t); return Promise.resolve(); }}});"
               "return true")
        app.click(app.find('[data-snippet="codex"] .settings-copy'))
        wait_until("the status", lambda: status() == "Copied")
        check_eq(text_of('[data-snippet="codex"] .settings-copy'), "Copied", "the button")
        check_eq(app.js("return window.__copied"),
                 [f"codex mcp add quietpad -- {exe} --qtpd-mcp"], "the copied text")
        wait_until("the status to clear", lambda: status() == "")
        check_eq(text_of('[data-snippet="codex"] .settings-copy'), "Copy", "the button after")
        # Without it, through a selected field and the copy command.
        app.js("window.__copied = [];"
               "Object.defineProperty(navigator, 'clipboard', {configurable: true, value: undefined});"
               "document.execCommand = (name) => {"
               "  window.__copied.push([name, document.activeElement.value]); return true; };"
               "return true")
        app.click(app.find('[data-snippet="claude"] .settings-copy'))
        wait_until("the status", lambda: status() == "Copied")
        check_eq(app.js("return window.__copied"),
                 [["copy", f"claude mcp add quietpad -- {exe} --qtpd-mcp"]], "the copy command")
        check_eq(app.find_all("textarea[aria-hidden]"), [], "the field is gone")
        app.reload()

    def scrolled_to_its_end_the_view_ends_with_its_last_section():
        open_settings()
        # Scroll the view, and the page itself, as far as they go.
        app.js("document.getElementById('view').scrollTop = 1e9;"
               "document.scrollingElement.scrollTop = 1e9; return true")
        page = app.js("const s = document.scrollingElement;"
                      "return {height: s.scrollHeight, scrolled: s.scrollTop, window: innerHeight}")
        check_eq((page["height"], page["scrolled"]), (page["window"], 0),
                 "the page is as high as the window and does not scroll")
        bottom = app.js("""
            const view = document.getElementById('view').getBoundingClientRect();
            const last = [...document.querySelectorAll('.settings-section')].pop();
            const r = last.getBoundingClientRect();
            return {title: last.querySelector('h2').textContent, top: r.top, bottom: r.bottom,
                    viewBottom: view.bottom, sidebar: document.getElementById('sidebar')
                        .getBoundingClientRect().top};""")
        check_eq(bottom["title"], NAMES["sections"]["general"], "the last section")
        check(0 <= bottom["top"] and bottom["bottom"] <= bottom["viewBottom"],
              f"the last section is in sight at the end: {bottom}")
        check(bottom["viewBottom"] - bottom["bottom"] < 120,
              f"no blank area under the last section: {bottom}")
        check_eq(bottom["sidebar"], 0, "the sidebar stays in place")
        app.screenshot("settings-end")

    def screenshots():
        app.ok("add_watched_folder", {"path": repos["gamma"]})

        def show():
            open_settings()
            wait_until("the values", lambda: text_of('[data-row="version"] .settings-version'))

        def show_bottom():
            show()
            app.js("document.getElementById('view').scrollTop = 1e6; return true")

        app.screenshots_in_both_themes("settings", show)
        app.screenshots_in_both_themes("settings-bottom", show_bottom)

    return [
        ("a settings file without keys shows the defaults",
         a_settings_file_without_keys_shows_the_defaults),
        ("add a project", add_project),
        ("adding a watched folder again is refused", adding_a_watched_folder_again_is_refused),
        ("adding a folder that is not a git project is refused",
         adding_a_folder_that_is_not_a_git_project_is_refused),
        ("a cancelled picker changes nothing and clears the error",
         a_cancelled_picker_changes_nothing_and_clears_the_error),
        ("remove a project", remove_project),
        ("change the data root", change_the_data_root),
        ("choose and change the output folder", choose_and_change_the_output_folder),
        ("git commit trigger", git_commit_trigger),
        ("shell error trigger", shell_error_trigger),
        ("a failed hook install shows its error", a_failed_hook_install_shows_its_error),
        ("each coding agent found has its own switch", agent_switches),
        ("native messaging host", native_host),
        ("connection row", connection_row),
        ("AI provider saved trimmed", ai_provider_saved_trimmed),
        ("report time settings", report_time_settings),
        ("privacy: patterns, counts and the log pass", privacy_patterns_counts_and_the_log_pass),
        ("theme switches at once and survives a reload",
         theme_switches_at_once_and_survives_a_reload),
        ("launch at login", launch_at_login),
        ("run in background", run_in_background),
        ("manual trigger hides Log now on the home view",
         manual_trigger_hides_log_now_on_the_home_view),
        ("leaving and entering again reloads", leaving_and_entering_again_reloads),
        ("the coding agents section names this executable", coding_agents_section),
        ("copy buttons copy their command", copy_buttons_copy_their_command),
        ("scrolled to its end, the view ends with its last section",
         scrolled_to_its_end_the_view_ends_with_its_last_section),
        ("screenshots", screenshots),
    ]


if __name__ == "__main__":
    main(cases_for)
