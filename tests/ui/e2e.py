"""The page's end-to-end tests: the real window and core under Xvfb (or, with
QTPD_TEST_DISPLAY=wayland, a headless Weston), a scratch HOME, driven through WebKitWebDriver.
Every test script starts one `App` and runs its cases against it.

Screenshots go to $QTPD_UI_SCREENSHOTS, else to ./ui-screenshots (the build tree when run by
CTest), so a person can look at each view after a run; those taken under Wayland go to its
subfolder wayland/.
"""

import base64
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))

from quietpad_testkit.a11y import Axe, describe  # noqa: E402
from quietpad_testkit.checks import check, check_eq, run_cases, skip_if_unusable  # noqa: E402,F401
from quietpad_testkit.display import WAYLAND, open_display  # noqa: E402
from quietpad_testkit.fake_model import FakeModel  # noqa: E402
from quietpad_testkit.scratch import Home  # noqa: E402
from quietpad_testkit.waits import DEADLINE, Failure, wait_until  # noqa: E402
from quietpad_testkit.webdriver import ELEMENT_KEY, DrivenApp  # noqa: E402

ENTER = "\ue007"
TAB = "\ue004"
ESCAPE = "\ue00c"
SHIFT = "\ue008"
ARROW_LEFT = "\ue012"
ARROW_RIGHT = "\ue014"
ARROW_DOWN = "\ue015"
SPACE = " "

# What has the keyboard focus: its tag, classes and the data attributes the tests look for.
FOCUSED = """
const e = document.activeElement;
return e ? {tag: e.tagName.toLowerCase(), cls: e.className || '', card: e.dataset.cardId || null,
            label: e.getAttribute('aria-label'), text: (e.textContent || '').trim()} : null;
"""

# The page has settled for a screenshot once its fonts and images have loaded and no transition
# or finite animation is still running (the pulsing markers run forever and are left out).
SETTLED = """
return document.fonts.status === 'loaded'
    && [...document.images].every((i) => i.complete)
    && document.getAnimations().every((a) => a.playState !== 'running'
        || a.effect.getComputedTiming().iterations === Infinity);
"""


# A click waits until the element's box has kept its place for two looks 30 ms apart, or
# for a second at most (answers by calling its last argument).
STILL = """
const [element, done] = arguments;
const box = () => {
  const r = element.getBoundingClientRect();
  return `${r.x},${r.y},${r.width},${r.height}`;
};
let last = box(), same = 0;
const started = performance.now();
const look = () => {
  const now = element.isConnected ? box() : last;
  same = now === last ? same + 1 : 0;
  last = now;
  if (same >= 2 || !element.isConnected || performance.now() - started > 1000) done(null);
  else setTimeout(look, 30);
};
setTimeout(look, 30);
"""


def xpath_literal(text):
    if "'" not in text:
        return f"'{text}'"
    if '"' not in text:
        return f'"{text}"'
    parts = text.split("'")
    return "concat(" + ", \"'\", ".join(f"'{p}'" for p in parts) + ")"



class App:
    """The desktop app in a scratch HOME, its window driven through WebKitWebDriver.

    `pick(path)` sets what the next folder picker answers (None: the dialog is cancelled);
    `picker_titles()` lists the titles the picker was opened with."""

    def __init__(self, exe, driver, display, config=None, before_start=None, env=None):
        self.exe = os.path.realpath(exe)
        self.home = Home(display)
        self.pick_file = os.path.join(self.home.root, "pick-answer")
        open(self.pick_file, "w").close()
        if config is not None:
            self.home.write_config(json.dumps(config))
        if before_start:
            before_start(self)
        self.env = dict(self.home.env, QUIETPAD_AUTOMATION="1",
                        QUIETPAD_TEST_PICK_FILE=self.pick_file, **(env or {}))
        self.shots = os.environ.get("QTPD_UI_SCREENSHOTS") or os.path.join(
            os.getcwd(), "ui-screenshots")
        if display.mode == WAYLAND:
            self.shots = os.path.join(self.shots, "wayland")
        os.makedirs(self.shots, exist_ok=True)
        self.fake_model_exe = None
        try:
            self.driven = DrivenApp(driver, self.exe, self.env)
        except BaseException:
            self.home.remove()
            raise
        self.wd = self.driven.wd
        self.axe = None

    def close(self):
        self.driven.close()
        self.home.remove()

    def fake_model(self, reply):
        """The fake model server answering `reply`, its files in the scratch folder; the caller
        stops it."""
        return FakeModel(self.fake_model_exe, self.home.root, reply, self.home.env)

    # Files and folders of the scratch HOME.
    def git_repo(self, name, files=None, commit=True):
        path = self.home.git_repo(name)
        for rel, text in (files or {"README.md": f"# {name}\n"}).items():
            full = os.path.join(path, rel)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        if commit:
            subprocess.run(["git", "-C", path, "add", "-A"], check=True, env=self.home.env)
            subprocess.run(["git", "-C", path, "commit", "-qm", "start"], check=True,
                           env=self.home.env)
        return path

    def plain_folder(self, name):
        path = os.path.join(self.home.root, "plain", name)
        os.makedirs(path, exist_ok=True)
        return path

    def pick(self, path):
        with open(self.pick_file, "w") as f:
            f.write(path or "")

    def picker_titles(self):
        try:
            with open(self.pick_file + ".titles") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    # The core, through the page's own bridge.
    def call(self, cmd, args=None):
        return self.wd.call(cmd, args)

    def ok(self, cmd, args=None):
        return self.wd.ok(cmd, args)

    # The page.
    def js(self, script, *args):
        return self.wd.run(script, *args)

    def js_async(self, script, *args):
        return self.wd.run_async(script, *args)

    def reload(self):
        self.wd.reload()

    def text(self):
        """The page's visible text."""
        return self.js("return document.body.innerText")

    def wait_text(self, text, deadline=DEADLINE):
        return wait_until(f"the text {text!r}", lambda: text in self.text(), deadline)

    def wait_no_text(self, text, deadline=DEADLINE):
        return wait_until(f"the text {text!r} to go", lambda: text not in self.text(), deadline)

    def lookup(self, using, value):
        """The elements found by one query. WebKitWebDriver answers "stale element reference"
        when the page removes a node while the query makes its handles (a view drawing again as
        its values arrive): the query is asked again until it meets a DOM that holds still."""
        def query():
            try:
                return (self.wd.s("POST", "/elements", {"using": using, "value": value}),)
            except Failure as e:
                if "stale element reference" in str(e):
                    return None
                raise
        return wait_until(f"a query for {value!r} the page does not redraw under", query)[0]

    def find_all(self, css):
        return [e[ELEMENT_KEY] for e in self.lookup("css selector", css)]

    def find(self, css):
        """The first element matching `css`, waiting for it to appear."""
        return wait_until(f"an element {css!r}", lambda: (self.find_all(css) or [None])[0])

    def find_by_text(self, text, tag="*"):
        """The first visible element `tag` whose whole text (spaces normalised) is `text`."""
        xpath = f"//{tag}[normalize-space(.)={xpath_literal(text)}]"

        def visible():
            for e in self.lookup("xpath", xpath):
                eid = e[ELEMENT_KEY]
                if self.wd.s("GET", f"/element/{eid}/displayed"):
                    return eid
            return None

        return wait_until(f"a {tag} reading {text!r}", visible)

    def click(self, element):
        """A native click at the element's centre, once the element has stopped moving: a view
        still laying out values as they arrive would otherwise put another control there."""
        self.js_async(STILL, {ELEMENT_KEY: element})
        self.wd.s("POST", f"/element/{element}/click", {})

    def click_css(self, css):
        self.click(self.find(css))

    def click_text(self, text, tag="button"):
        self.click(self.find_by_text(text, tag))

    def type(self, element, text):
        self.wd.s("POST", f"/element/{element}/value", {"text": text})

    def clear(self, element):
        """Empties a field as deleting its text would. The driver's clear fires no input event,
        so a view that draws again before the next keys (an answer arriving) would put the old
        text back into a field it controls; the event tells the view the field is empty."""
        self.wd.s("POST", f"/element/{element}/clear", {})
        self.js("arguments[0].dispatchEvent(new Event('input', {bubbles: true}))",
                {ELEMENT_KEY: element})

    def attribute(self, element, name):
        return self.wd.s("GET", f"/element/{element}/attribute/{name}")

    def property(self, element, name):
        return self.wd.s("GET", f"/element/{element}/property/{name}")

    def element_text(self, element):
        return self.wd.s("GET", f"/element/{element}/text")

    def inner_text(self, element):
        """The element's rendered text as the page reads it (`innerText`); unlike the WebDriver
        text it includes text cut off by an ellipsis."""
        return self.js("return arguments[0].innerText", {ELEMENT_KEY: element})

    def displayed(self, element):
        return self.wd.s("GET", f"/element/{element}/displayed")

    def press_enter(self, element):
        """Presses Enter in `element` (a text field)."""
        self.type(element, ENTER)

    def press(self, *keys):
        """Presses and releases each key in turn on the keyboard, as a person would: the page
        gets them wherever its focus is. A tuple presses its keys together (e.g. (SHIFT, TAB))."""
        actions = []
        for key in keys:
            chord = key if isinstance(key, tuple) else (key,)
            actions += [{"type": "keyDown", "value": k} for k in chord]
            actions += [{"type": "keyUp", "value": k} for k in reversed(chord)]
        self.wd.s("POST", "/actions", {"actions": [
            {"type": "key", "id": "keyboard", "actions": actions}]})
        self.wd.s("DELETE", "/actions")

    def focused(self):
        """What has the keyboard focus (see FOCUSED)."""
        return self.js(FOCUSED)

    def focus_matches(self, css):
        return self.js("return !!document.activeElement && document.activeElement.matches("
                       "arguments[0])", css)

    def tab_to(self, css, limit=80, backwards=False):
        """Presses Tab (Shift+Tab when `backwards`) until the focus is on an element matching
        `css`; Failure after `limit` presses."""
        key = (SHIFT, TAB) if backwards else TAB
        for _ in range(limit):
            if self.focus_matches(css):
                return
            self.press(key)
        raise Failure(f"{limit} presses of Tab did not reach {css!r}; the focus is on "
                      f"{self.focused()!r}")

    def storage_get(self, key):
        """The page's local-storage value under `key`, or None."""
        return self.js("return localStorage.getItem(arguments[0])", key)

    def wait_js(self, what, script, *args, deadline=DEADLINE):
        """Waits until `script` answers something truthy in the page; returns that answer."""
        return wait_until(what, lambda: self.js(script, *args), deadline)

    def screenshot(self, name):
        """Saves the window as <name>.png among the screenshots, once the page has settled, and
        returns its path."""
        self.wait_js("the page to settle for a screenshot", SETTLED)
        # The window's snapshot can lag the page by a frame or two: let two frames pass first.
        self.js_async("const done = arguments[0];"
                      "requestAnimationFrame(() => requestAnimationFrame(() => done(true)));")
        png = base64.b64decode(self.wd.s("GET", "/screenshot"))
        path = os.path.join(self.shots, f"{name}.png")
        with open(path, "wb") as f:
            f.write(png)
        return path

    def accessibility_violations(self):
        """The serious and critical axe-core violations of the page as it is now, once it has
        settled."""
        self.wait_js("the page to settle for the accessibility check", SETTLED)
        if self.axe is None:
            self.axe = Axe(self.wd)
        return self.axe.violations()

    def check_accessibility(self, what):
        """Raises Failure listing the serious and critical axe-core violations of the page."""
        violations = self.accessibility_violations()
        if violations:
            raise Failure(f"accessibility of {what}:\n{describe(violations)}")

    def set_theme(self, theme):
        """Stores `theme` as the page's preference and reloads the page so it applies."""
        self.js("localStorage.setItem('qtpd-theme', arguments[0]); return true;", theme)
        self.reload()

    def screenshots_in_both_themes(self, name, show):
        """Runs `show()` (which brings the view up) in each theme, saves a screenshot and checks
        the view's accessibility; raises Failure for the violations once both are saved."""
        found = []
        for theme in ("light", "dark"):
            self.set_theme(theme)
            show()
            self.screenshot(f"{name}-{theme}")
            violations = self.accessibility_violations()
            if violations:
                found.append(f"{name}, {theme} theme:\n{describe(violations)}")
        self.set_theme("light")
        if found:
            raise Failure("accessibility of " + "\n".join(found))


def main(cases_for, env=None):
    """Runs the test script: `cases_for(app)` answers the (name, function) cases. `env` holds
    variables the app is started with on top of the scratch HOME's.

    usage: <script> QUIETPAD WEBKIT_WEBDRIVER FAKE_MODEL"""
    skip_if_unusable()
    exe, driver, fake_model = sys.argv[1], sys.argv[2], sys.argv[3]
    display = open_display()
    try:
        app = App(exe, driver, display, env=env)
        app.fake_model_exe = fake_model
        try:
            run_cases(cases_for(app), lambda name: app.driven.diagnose(app.shots, name))
        finally:
            app.close()
    finally:
        display.close()
