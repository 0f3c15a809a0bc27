"""The first run in the real window: from an empty HOME through onboarding to the shell.

usage: onboarding_test.py QUIETPAD WEBKIT_WEBDRIVER FAKE_MODEL
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2e import ELEMENT_KEY, check, check_eq, describe, main, wait_until  # noqa: E402

PICK_TITLE = "Choose the project folder Quietpad will watch"
NOT_GIT = ("This folder is not a git project. Quietpad watches project repositories — "
           "select the root folder of one repository (you can add more than one).")
EXTENSION_TEXT = (
    "The Quietpad extension captures screenshots of localhost while you test. Its permissions "
    "are limited to localhost / 127.0.0.1 — it cannot see any other site, and it talks to "
    "Quietpad through the browser's native messaging channel, never over the network.")
EXTENSION_LATER = "You can also connect it later from Settings."

CAPTURE_TEXT = "Each source below logs on its own while you work. You can change them later in Settings."
FOREIGN_HOOK = "Left your own post-commit hook in place in: {}; Quietpad logs no commits there"
HOOK_MARKER = "# qtpd-managed-hook"
SHELL_MARKER = "# qtpd-managed-shell-hook"

# Each source row of the capture step: its switch's state, the selector's value, or null for a
# row that offers nothing to choose (the model row when no server runs).
SOURCES = """
return Object.fromEntries([...document.querySelectorAll('.onboarding-source')].map((r) => {
  const sw = r.querySelector('[role=switch]');
  const select = r.querySelector('select');
  return [r.dataset.source, sw ? sw.getAttribute('aria-checked') === 'true'
                               : select ? select.value : null];
}));
"""

STEP = "const o = document.getElementById('onboarding'); return o && o.dataset.step"
BARS = ("return [...document.querySelectorAll('.onboarding__bar')]"
        ".map((b) => b.dataset.current).join('')")


def cases_for(app):
    repos = {}

    def step():
        return app.js(STEP)

    def wait_step(name):
        wait_until(f"the onboarding step {name!r}", lambda: step() == name)

    def folders():
        return app.ok("get_watched_folders")

    def choose(path):
        """Answers the next folder picker with `path` and presses "Select folder…"."""
        app.pick(path)
        before = len(app.picker_titles())
        app.click_text("Select folder…")
        wait_until("the folder picker", lambda: len(app.picker_titles()) > before)

    def first_run_shows_onboarding():
        app.wait_text("Quiet capture while you build. Review whenever you want.")
        app.find_by_text("Welcome to Quietpad.", "h1")
        accent = app.js("return getComputedStyle(document.querySelector('h1 .accent')).color")
        check_eq(accent, "rgb(239, 35, 60)", "the heading's dot")
        app.find_by_text("Choose your project folder", "h2")
        text = app.text()
        check("Quietpad only reads inside this folder. Nothing else on your machine is accessed."
              in text, f"the pick step's text: {text!r}")
        check_eq(app.js(BARS), "1000", "the step bars")
        check_eq(app.find_all("#sidebar"), [], "no sidebar during onboarding")
        check_eq(app.find_all("#onboarding-error"), [], "no error at first")

    def cancelled_picker_stays_on_the_pick_step():
        choose(None)
        check_eq(app.picker_titles()[-1], PICK_TITLE, "the picker's title")
        check_eq(step(), "pick", "the step after a cancelled picker")
        check_eq(folders(), [], "folders")

    def a_folder_that_is_not_a_git_project():
        plain = app.plain_folder("notes")
        choose(plain)
        wait_step("confirm")
        app.find_by_text("Confirm the watched folder", "h2")
        app.wait_text("Quietpad will watch exactly this path — and nothing outside it:")
        check_eq(app.element_text(app.find("#onboarding-path")), plain, "the path shown")
        check_eq(app.js(BARS), "0100", "the step bars")
        app.click_text("Yes, watch this folder")
        wait_step("pick")
        check_eq(app.element_text(app.find("#onboarding-error")), NOT_GIT, "the error")
        color = app.js("return getComputedStyle(document.getElementById('onboarding-error')).color")
        check_eq(color, "rgb(200, 15, 37)", "the error's colour (the accent's deeper shade)")
        app.find_by_text("Choose your project folder", "h2")
        check_eq(folders(), [], "folders")

    def choose_a_different_one():
        repos["first"] = app.git_repo("first-try")
        choose(repos["first"])
        wait_step("confirm")
        check_eq(app.find_all("#onboarding-error"), [], "the earlier error is gone")
        app.click_text("Choose a different one")
        wait_step("pick")
        check_eq(app.js(BARS), "1000", "the step bars")
        check_eq(folders(), [], "nothing was added")

    def capture_step_turns_capture_on():
        # Claude Code has left logs in this HOME; the app runs with zsh as its login shell.
        os.makedirs(os.path.join(app.home.home, ".claude", "projects"))
        repos["shop"] = app.git_repo("webshop")
        choose(repos["shop"])
        wait_step("confirm")
        check_eq(app.element_text(app.find("#onboarding-path")), repos["shop"], "the path")
        app.click_text("Yes, watch this folder")
        wait_step("capture")
        app.find_by_text("What should Quietpad log?", "h2")
        app.wait_text(CAPTURE_TEXT)
        check_eq(app.js(BARS), "0010", "the step bars")
        wait_until("the defaults", lambda: app.property(
            app.find("#onboarding-capture-continue"), "disabled") is False)
        # No model server runs (the scratch HOME points the finder at a closed port): nothing
        # is offered for summaries.
        check_eq(app.js(SOURCES),
                 {"git": True, "shell-zsh": True, "shell-bash": False, "shell-fish": False,
                  "agent": None, "agent-claude-code": True, "model": None},
                 "the sources at first (bash and fish are installed, never set up)")
        check("Failing commands in zsh" in app.text(), "the login shell's row")
        check("Quietpad logs failing commands in bash, zsh and fish" not in app.text(),
              "no shell note for a zsh login shell")
        # Nothing is switched before the step's button is pressed.
        check_eq(app.ok("is_git_hook_enabled"), False, "the git trigger before")
        check_eq(app.ok("is_shell_hook_installed"), False, "the shell hook before")
        app.click_text("Continue")
        wait_step("extension")
        check_eq(app.ok("is_git_hook_enabled"), True, "the git trigger")
        check_eq(app.ok("is_shell_hook_installed"), True, "the shell hook")
        check_eq(app.ok("get_agent_capture_source"), "claude-code", "the agent source")
        with open(os.path.join(repos["shop"], ".git", "hooks", "post-commit")) as f:
            check(HOOK_MARKER in f.read(), "the repository's post-commit hook is Quietpad's")
        with open(os.path.join(app.home.home, ".zshrc")) as f:
            check(SHELL_MARKER in f.read(), ".zshrc holds the hook")

    def a_git_folder_leads_to_the_shell():
        app.find_by_text("Connect the browser extension", "h2")
        text = app.text()
        check(EXTENSION_TEXT in text, f"the extension text: {text!r}")
        check(EXTENSION_LATER in text, f"the later line: {text!r}")
        # The install steps name the extension folder that ships with the app.
        shipped = app.element_text(app.find("[data-extension-folder]"))
        check(os.path.isfile(os.path.join(shipped, "manifest.json")),
              f"the extension folder shown holds the extension: {shipped!r}")
        codes = app.js("return [...document.querySelectorAll('#onboarding .onboarding-step__text code')]"
                       ".map((c) => [c.textContent, getComputedStyle(c).fontFamily])")
        check_eq([c[0] for c in codes], ["localhost", "localhost / 127.0.0.1"], "monospace parts")
        check(all("JetBrains Mono" in c[1] for c in codes), f"monospace fonts: {codes}")
        check_eq(app.js(BARS), "0001", "the step bars")
        check_eq(folders(), [{"name": "webshop", "path": os.path.realpath(repos["shop"])}],
                 "the folder list")
        app.click_text("Finish setup")
        app.find("#sidebar")
        check_eq(app.find_all("#onboarding"), [], "onboarding is gone")
        card = app.find(".project-card[data-project='webshop']")
        check_eq(app.attribute(card, "data-selected"), "1", "the new project is selected")
        app.find_by_text("webshop.", "h2")
        check_eq(app.js("return document.getElementById('view').dataset.view"), "home", "view")
        # Watching starts with the end of onboarding, as it does at every later start.
        wait_until("the home view watching", lambda: app.js(
            "return document.getElementById('watch-state').dataset.state") == "watching")
        check_eq(app.ok("get_watch_state"), "watching", "the core's state")
        check_eq(set(app.picker_titles()), {PICK_TITLE}, "every picker's title")

    def no_folders_at_start_means_onboarding_again():
        app.ok("remove_watched_folder", {"path": os.path.realpath(repos["shop"])})
        app.reload()
        wait_step("pick")
        check_eq(app.find_all("#sidebar"), [], "no sidebar")

    def a_repository_hook_of_its_own_fails_only_the_git_trigger():
        # With the git trigger on, adding the folder itself would be refused for its hook.
        app.ok("set_git_hook_enabled", {"enabled": False})
        app.ok("set_agent_capture_source", {"source": "none"})
        app.ok("uninstall_shell_hook")
        os.makedirs(os.path.join(app.home.home, ".codex"), exist_ok=True)
        repo = app.git_repo("hooked")
        hook = os.path.join(repo, ".git", "hooks", "post-commit")
        with open(hook, "w") as f:
            f.write("#!/bin/sh\necho mine\n")
        choose(repo)
        wait_step("confirm")
        app.click_text("Yes, watch this folder")
        wait_step("capture")
        wait_until("the defaults", lambda: app.property(
            app.find("#onboarding-capture-continue"), "disabled") is False)
        # Both agents are found and on; Claude Code is switched off here.
        app.click(app.find('[data-source="agent-claude-code"] [role="switch"]'))
        app.click_text("Continue")
        error = app.find("[data-capture-error]")
        check_eq(app.element_text(error),
                 FOREIGN_HOOK.format("hooked"), "the error names the repository")
        live = app.js("return arguments[0].closest('[role=status]') !== null", {ELEMENT_KEY: error})
        check(live, "the error is in a live region")
        check_eq(step(), "capture", "the step after the failure")
        check_eq(app.ok("get_agent_capture_source"), "codex", "the agent source was applied")
        check_eq(app.ok("is_shell_hook_installed"), True, "the shell hook was applied")
        with open(hook) as f:
            check_eq(f.read(), "#!/bin/sh\necho mine\n", "the repository's own hook")
        app.click_text("Continue")
        wait_step("extension")
        app.ok("remove_watched_folder", {"path": os.path.realpath(repo)})
        app.reload()
        wait_step("pick")

    def screenshots():
        shop = os.path.realpath(repos["shop"])
        found = []

        def shot(name):
            """A screenshot of the step, and its accessibility violations noted."""
            app.screenshot(name)
            violations = app.accessibility_violations()
            if violations:
                found.append(f"{name}:\n{describe(violations)}")

        for theme in ("light", "dark"):
            app.set_theme(theme)
            wait_step("pick")
            shot(f"onboarding-pick-{theme}")
            choose(app.plain_folder("notes"))
            wait_step("confirm")
            shot(f"onboarding-confirm-{theme}")
            app.click_text("Yes, watch this folder")
            app.find("#onboarding-error")
            shot(f"onboarding-error-{theme}")
            choose(shop)
            wait_step("confirm")
            app.click_text("Yes, watch this folder")
            wait_step("capture")
            # Continue turns on once the defaults have answered, with a transition of its
            # colour: the step is drawn and checked after that, not in the middle of it.
            wait_until("the defaults", lambda: app.property(
                app.find("#onboarding-capture-continue"), "disabled") is False)
            shot(f"onboarding-capture-{theme}")
            app.click_text("Continue")
            wait_step("extension")
            shot(f"onboarding-extension-{theme}")
            app.ok("remove_watched_folder", {"path": shop})
        app.set_theme("light")
        check(not found, "accessibility of " + "\n".join(found))

    return [
        ("the first run shows onboarding", first_run_shows_onboarding),
        ("a cancelled picker stays on the pick step", cancelled_picker_stays_on_the_pick_step),
        ("a folder that is not a git project", a_folder_that_is_not_a_git_project),
        ("Choose a different one", choose_a_different_one),
        ("the capture step turns capture on", capture_step_turns_capture_on),
        ("a git folder leads to the shell with it selected", a_git_folder_leads_to_the_shell),
        ("no folders at start means onboarding again", no_folders_at_start_means_onboarding_again),
        ("a repository's own hook fails only the git trigger",
         a_repository_hook_of_its_own_fails_only_the_git_trigger),
        ("screenshots and accessibility of every step in both themes", screenshots),
    ]


if __name__ == "__main__":
    main(cases_for, env={"SHELL": "/usr/bin/zsh"})
