"""The home view and the shell around it in the real window: the watch switch, the project cards
and their counts, "Log now", the last captured event, the sidebar and the stored theme.

usage: home_test.py QUIETPAD WEBKIT_WEBDRIVER FAKE_MODEL
"""

import datetime
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2e import ELEMENT_KEY, check, check_eq, main, wait_until  # noqa: E402
from quietpad_testkit.terminal import Terminal  # noqa: E402

ACCENT = "rgb(239, 35, 60)"
# The accent's deeper shade, which text in the accent colour wears.
ACCENT_TEXT = "rgb(200, 15, 37)"
# What the status says while not watching: what stops, and what goes on.
IDLE = "file activity paused — commits and other captures still log"
WATCH_STATE = "const e = document.getElementById('watch-state'); return e && e.dataset.state"


def today():
    return datetime.date.today().isoformat()


def cases_for(app):
    paths = {}

    def card(name):
        return app.find(f".project-card[data-project='{name}']")

    def card_text(name):
        return " ".join(app.inner_text(card(name)).split())

    def card_button(name):
        return app.find(f".project-card[data-project='{name}'] button")

    def selected():
        return app.js("return [...document.querySelectorAll('.project-card')]"
                      ".filter((c) => c.dataset.selected === '1').map((c) => c.dataset.project)")

    def wait_card_text(name, text):
        wait_until(f"the card {name} to read {text!r}", lambda: text in card_text(name))

    def status():
        return " ".join(app.element_text(app.find("#watch-state")).split())

    def wait_status(text):
        wait_until(f"the status {text!r}", lambda: status() == text)

    def watch_state():
        return app.js(WATCH_STATE)

    def entries(project):
        """Today's entries of `project` as the core reads them back, oldest first."""
        found = []
        for session in app.ok("list_sessions", {"project": project, "date": today()}):
            found += app.ok("read_session", {"project": project, "date": today(),
                                             "sessionId": session["sessionId"]})
        return sorted(found, key=lambda e: e["id"])

    def last_event_text():
        return " ".join(app.inner_text(app.find("#last-event")).split())

    def open_home():
        app.reload()
        app.find("#home")
        wait_until("the watch state", lambda: watch_state() in ("idle", "watching"))

    def home_after_the_first_project():
        paths["alpha"] = os.path.realpath(app.git_repo("alpha"))
        app.ok("add_watched_folder", {"path": paths["alpha"]})
        open_home()
        check_eq(selected(), ["alpha"], "the first folder is selected")
        app.find_by_text("alpha.", "h2")
        check(paths["alpha"] in card_text("alpha"), f"the card shows the path: {card_text('alpha')}")
        wait_card_text("alpha", "0 entries today")
        check_eq(watch_state(), "idle", "state")
        check_eq(status(), IDLE, "status")
        app.find_by_text("Start watching")
        app.wait_text("Nothing captured yet this run.")
        check(today() in app.text(), "today's date is shown")
        check_eq(app.js("return document.querySelector('.sidebar__item--active').dataset.nav"),
                 "home", "the highlighted button")

    def start_and_stop_watching():
        app.click_text("Start watching")
        wait_status("capturing across 1 project")
        check_eq(app.ok("get_watch_state"), "watching", "the core's state")
        dot = app.js("return document.querySelector('#watch-state .dot').className")
        check("dot-on" in dot and "pulse-once" in dot, f"the dot beats once: {dot}")
        button = app.find_by_text("Stop watching")
        wait_until("the outlined button", lambda: app.js(
            "const s = getComputedStyle(arguments[0]); return [s.color, s.borderTopColor]",
            {ELEMENT_KEY: button}) == [ACCENT_TEXT, ACCENT])
        app.click(button)
        wait_status(IDLE)
        check_eq(app.ok("get_watch_state"), "idle", "the core's state")
        dot = app.js("return document.querySelector('#watch-state .dot').className")
        check("dot-on" not in dot, f"the dot is faint: {dot}")
        app.click_text("Start watching")
        wait_status("capturing across 1 project")

    def three_projects():
        for name in ("beta", "gamma"):
            paths[name] = os.path.realpath(app.git_repo(name))
            app.ok("add_watched_folder", {"path": paths[name]})
        open_home()
        wait_status("capturing across 3 projects")
        names = app.js("return [...document.querySelectorAll('.project-card')]"
                       ".map((c) => c.dataset.project)")
        check_eq(names, ["alpha", "beta", "gamma"], "cards in folder order")
        check_eq(selected(), ["alpha"], "the selection stays")
        columns = app.js("return getComputedStyle(document.querySelector('.home__cards'))"
                         ".gridTemplateColumns.split(' ').length")
        check_eq(columns, 2, "two cards per row")

    def a_failed_start_shows_its_error():
        app.click_text("Stop watching")
        wait_status(IDLE)
        # Every project gone: one that cannot be watched alone leaves the others watched, so
        # only a start where none can be watched fails as a whole.
        moved = [(paths[name], paths[name] + ".away") for name in ("alpha", "beta", "gamma")]
        for path, away in moved:
            os.rename(path, away)
        try:
            app.click_text("Start watching")
            error = app.find("#home-error")
            wait_until("the error text", lambda: app.element_text(error).strip())
            check_eq(app.js("return getComputedStyle(document.getElementById('home-error')).color"),
                     ACCENT_TEXT, "the error's colour")
            check_eq(status(), IDLE, "status after the failure")
            check_eq(app.ok("get_watch_state"), "idle", "the core's state")
            app.find_by_text("Start watching")
        finally:
            for path, away in moved:
                os.rename(away, path)
        app.click_text("Start watching")
        wait_status("capturing across 3 projects")
        check_eq(app.find_all("#home-error"), [], "the error clears with the next action")

    def log_now_with_an_empty_hint_sends_null():
        wait_card_text("alpha", "0 entries today")
        button = app.find("#log-now")
        app.click(button)
        wait_until("Captured", lambda: "Captured" in app.element_text(button))
        wait_card_text("alpha", "1 entry today")
        got = entries("alpha")
        check_eq(len(got), 1, "entries written")
        check_eq(got[0]["title"], "manual capture", "the mock title of the default note")
        wait_until("the event", lambda: "manual capture" in last_event_text())
        text = last_event_text()
        check("alpha" in text and "manual" in text, f"the last event: {text}")
        card_button_text = app.element_text(card_button("alpha"))
        check_eq(card_button_text.strip(), "Captured", "the card's button of the same project")
        wait_until("Log now again", lambda: "Log now" in app.element_text(button))
        check_eq(app.element_text(card_button("alpha")).strip(), "Log now", "the card's button")

    def log_now_with_a_hint():
        field = app.find("#log-hint")
        check_eq(app.attribute(field, "placeholder"),
                 "optional hint for the model (not required — the diff does the work)",
                 "the placeholder")
        app.type(field, "  remember the retry flag  ")
        app.press_enter(field)
        wait_card_text("alpha", "2 entries today")
        check_eq(entries("alpha")[-1]["title"], "remember the retry flag", "the trimmed note")
        wait_until("the field to clear", lambda: app.property(field, "value") == "")
        wait_until("the event", lambda: "remember the retry flag" in last_event_text())
        event = app.ok("get_last_event")
        check_eq((event["kind"], event["detail"], event["project"]),
                 ("manual", "remember the retry flag", "alpha"), "the core's last event")

    def log_now_on_another_card_keeps_the_selection():
        panel_button = app.find("#log-now")
        wait_until("the panel's Log now", lambda: "Log now" in app.element_text(panel_button))
        app.click(card_button("beta"))
        wait_card_text("beta", "1 entry today")
        check_eq(selected(), ["alpha"], "the selection")
        check_eq(app.element_text(card_button("beta")).strip(), "Captured", "beta's button")
        check_eq(app.element_text(app.find("#log-now")).strip(), "Log now", "the panel's button")
        check_eq(len(entries("beta")), 1, "beta's entries")
        check_eq(len(entries("alpha")), 2, "alpha's entries")
        wait_until("the event", lambda: "beta" in last_event_text())

    def clicking_a_card_selects_it():
        app.click(card("gamma"))
        wait_until("gamma selected", lambda: selected() == ["gamma"])
        app.find_by_text("gamma.", "h2")
        check_eq(app.inner_text(app.find(".home-log__project")), "gamma", "the panel's project")
        wait_until("the selected card's accent border", lambda: app.js(
            "return getComputedStyle(document.querySelector("
            "'.project-card[data-selected=\"1\"]')).borderTopColor") == ACCENT)
        app.click(card("alpha"))
        wait_until("alpha selected", lambda: selected() == ["alpha"])

    def file_changes_show_as_the_last_event():
        with open(os.path.join(paths["alpha"], "notes.txt"), "w") as f:
            f.write("changed\n")
        wait_until("the file-change event", lambda: "file-change" in last_event_text())
        text = last_event_text()
        check("changed: notes.txt" in text and "alpha" in text, f"the last event: {text}")

    def counts_follow_capture_events():
        # A capture not started from this view still recounts through its event.
        app.ok("manual_capture", {"project": "gamma", "note": None})
        wait_card_text("gamma", "1 entry today")
        check_eq(entries("gamma")[0]["title"], "manual capture", "the entry")

    def entries_of_the_hooks_show_up_without_navigating():
        # The hooks' captures run as processes of their own; the view learns of their entries
        # from the data root, whether or not the projects are being watched. Watching is off here
        # so that no change in the repository takes the place of the last event.
        app.click_text("Stop watching")
        wait_status(IDLE)
        app.ok("set_git_hook_enabled", {"enabled": True})
        app.ok("install_shell_hook", {"shell": "zsh"})
        wait_card_text("beta", "1 entry today")
        repo = paths["beta"]
        with open(os.path.join(repo, "parser.c"), "w") as f:
            f.write("int parse(void);\n")
        subprocess.run(["git", "-C", repo, "add", "parser.c"], check=True, env=app.home.env)
        subprocess.run(["git", "-C", repo, "commit", "-qm", "Add the parser"], check=True,
                       env=app.home.env)
        wait_card_text("beta", "2 entries today")
        wait_until("the commit as the last event", lambda: "Add the parser" in last_event_text())
        check("beta" in last_event_text(), f"the last event: {last_event_text()}")
        app.screenshot("home-after-commit")

        prompt = "qtpd-prompt> "
        env = dict(app.home.env, ZDOTDIR=app.home.home, PS1=prompt, TERM="dumb")
        with Terminal(["zsh", "-d", "-i"], env, repo) as zsh:
            zsh.wait_shown(prompt)
            zsh.type("ls /qtpd-no-such-dir")
            zsh.wait_shown(prompt, 2)
            zsh.type("exit 0")
            check_eq(zsh.wait_exit(), 0, f"zsh's status; it showed {zsh.shown!r}")
        wait_card_text("beta", "3 entries today")
        wait_until("the failed command as the last event",
                   lambda: "ls /qtpd-no-such-dir" in last_event_text())
        check_eq(app.js("return document.getElementById('view').dataset.view"), "home",
                 "the view")
        check_eq(len(entries("beta")), 3, "beta's entries")
        app.click_text("Start watching")
        wait_status("capturing across 3 projects")

    def the_sidebar_collapses_and_stays_so():
        check_eq(app.attribute(app.find("#sidebar"), "data-collapsed"), "0", "expanded at first")
        app.click(app.find("button[title='Hide sidebar']"))
        wait_until("collapsed", lambda: app.attribute(app.find("#sidebar"), "data-collapsed") == "1")
        check_eq(app.storage_get("qtpd:navCollapsed"), "1", "stored")
        wait_until("the narrow sidebar", lambda: app.js(
            "return document.getElementById('sidebar').getBoundingClientRect().width") == 64)
        check_eq(app.attribute(app.find("button[data-nav='tasks']"), "title"), "Board", "tooltip")
        app.screenshot("home-collapsed-light")
        app.reload()
        check_eq(app.attribute(app.find("#sidebar"), "data-collapsed"), "1", "after a reload")
        app.click(app.find("button[title='Show sidebar']"))
        wait_until("expanded", lambda: app.attribute(app.find("#sidebar"), "data-collapsed") == "0")
        check_eq(app.storage_get("qtpd:navCollapsed"), "0", "stored")
        wait_until("the wide sidebar", lambda: app.js(
            "return document.getElementById('sidebar').getBoundingClientRect().width") == 176)
        app.reload()
        check_eq(app.attribute(app.find("#sidebar"), "data-collapsed"), "0", "after a reload")
        app.find_by_text("Board", "button")

    def navigation_between_the_views():
        def view():
            return app.js("return document.getElementById('view').dataset.view")

        def active():
            return app.js("return document.querySelector('.sidebar__item--active').dataset.nav")

        for label, key in (("Archive", "archive"), ("Board", "tasks"), ("Reports", "reports"),
                           ("Settings", "settings"), ("Home", "home")):
            app.click_text(label)
            wait_until(f"the {key} view", lambda: view() == key)
            check_eq(active(), key, f"highlighted for {label}")
        app.click_text("Manage projects")
        wait_until("the settings view", lambda: view() == "settings")
        app.click_text("Home")
        app.find("#home")

    def the_theme_comes_from_storage():
        def theme():
            return app.js("return document.documentElement.dataset.theme")

        for stored, want in (("dark", "dark"), ("light", "light"), ("purple", "light"),
                             ("Dark", "light"), (None, "light")):
            if stored is None:
                app.js("localStorage.removeItem('qtpd-theme'); return true;")
                app.reload()
            else:
                app.set_theme(stored)
            check_eq(theme(), want, f"theme for {stored!r}")
            check_eq(app.storage_get("qtpd-theme"), want, f"stored back for {stored!r}")
        app.set_theme("dark")
        check_eq(app.js("return getComputedStyle(document.body).backgroundColor"),
                 "rgb(12, 12, 14)", "the dark ink")
        app.set_theme("light")
        check_eq(app.js("return getComputedStyle(document.body).backgroundColor"),
                 "rgb(255, 255, 255)", "the light ink")

    def screenshots():
        def show():
            app.find("#home")
            wait_until("the counts", lambda: "counting" not in app.text())
            wait_status("capturing across 3 projects")

        app.screenshots_in_both_themes("home", show)

    def removing_the_last_folder_in_settings_brings_back_onboarding():
        count = ("return [...document.querySelectorAll('#view button')]"
                 ".filter((b) => b.textContent.trim() === 'Remove').length")
        app.click_text("Settings")
        wait_until("the project list", lambda: app.js(count) == 3)
        for left in (2, 1):
            app.click_text("Remove")
            wait_until(f"{left} projects", lambda: app.js(count) == left)
        app.click_text("Remove")
        wait_until("the onboarding", lambda: app.js(
            "const o = document.getElementById('onboarding'); return o && o.dataset.step")
            == "pick")
        check_eq(app.find_all("#sidebar"), [], "no sidebar")
        check_eq(app.ok("get_watched_folders"), [], "folders")
        check_eq(app.ok("get_watch_state"), "idle", "watching stopped with the last folder")

    return [
        ("home after the first project", home_after_the_first_project),
        ("start and stop watching", start_and_stop_watching),
        ("three projects", three_projects),
        ("a failed start shows its error", a_failed_start_shows_its_error),
        ("Log now with an empty hint sends null", log_now_with_an_empty_hint_sends_null),
        ("Log now with a hint", log_now_with_a_hint),
        ("Log now on another card keeps the selection",
         log_now_on_another_card_keeps_the_selection),
        ("clicking a card selects it", clicking_a_card_selects_it),
        ("file changes show as the last event", file_changes_show_as_the_last_event),
        ("counts follow capture events", counts_follow_capture_events),
        ("entries of the hooks show up without navigating",
         entries_of_the_hooks_show_up_without_navigating),
        ("the sidebar collapses and stays so", the_sidebar_collapses_and_stays_so),
        ("navigation between the views", navigation_between_the_views),
        ("the theme comes from storage", the_theme_comes_from_storage),
        ("screenshots in both themes", screenshots),
        ("removing the last folder in settings brings back onboarding",
         removing_the_last_folder_in_settings_brings_back_onboarding),
    ]


if __name__ == "__main__":
    main(cases_for)
