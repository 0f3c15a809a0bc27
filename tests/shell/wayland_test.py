"""The real window under a Wayland compositor: a headless Weston of the test's own, the app with
WAYLAND_DISPLAY and GDK_BACKEND=wayland and no X display, on the private session bus of
in_display.sh, driven through WebKitWebDriver. The page loads, the core answers through the
bridge, the window can be captured, and GTK and GLib print no warning on standard error.

usage: wayland_test.py QUIETPAD WEBKIT_WEBDRIVER
Exit status 77 (skipped) when weston is not installed.
"""

import base64
import os
import re
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))

from quietpad_testkit.checks import check, check_eq, run_cases, skip_if_unusable  # noqa: E402
from quietpad_testkit.display import WAYLAND, open_display  # noqa: E402
from quietpad_testkit.scratch import Home  # noqa: E402
from quietpad_testkit.waits import Failure, wait_until  # noqa: E402
from quietpad_testkit.webdriver import PAGE_URL, DrivenApp  # noqa: E402

skip_if_unusable()
EXE, DRIVER = os.path.realpath(sys.argv[1]), sys.argv[2]
# What GTK and GLib print when a widget or object is misused: never expected from the app.
TOOLKIT_WARNING = re.compile(r"\b(Gtk-CRITICAL|Gtk-WARNING|GLib-GObject-CRITICAL)\b")

display = open_display(WAYLAND)
home = Home(display)
env = dict(home.env, QUIETPAD_AUTOMATION="1")
app = None


def page_loads():
    wd = app.wd
    check_eq(wd.s("GET", "/title"), "Quietpad — Review", "title")
    check_eq(wd.s("GET", "/url"), PAGE_URL, "address")
    # Without a watched folder the page opens on the first-run onboarding.
    wait_until("the onboarding", lambda: wd.run(
        "const e = document.getElementById('onboarding'); return e && e.dataset.step") == "pick")


def commands_answer():
    cases = [
        ("get_watch_state", {}, True, "idle"),
        ("get_data_root", {}, True, home.data_root),
        ("get_watched_folders", {}, True, []),
        ("nope", {}, False, "Command nope not found"),
    ]
    for cmd, args, succeeds, want in cases:
        result = app.wd.call(cmd, args)
        check_eq(result["ok"], succeeds, f"{cmd} {args} succeeded ({result})")
        if want is not None:
            check_eq(result["value"] if succeeds else result["error"], want, f"{cmd} {args}")


def window_screenshot():
    png = base64.b64decode(app.wd.s("GET", "/screenshot"))
    check_eq(png[:8], b"\x89PNG\r\n\x1a\n", "PNG signature")
    width, height = struct.unpack(">II", png[16:24])
    check_eq((width, height), (1080, 720), "screenshot size")


def no_toolkit_warnings():
    # The app's standard error is the driver's (the driver starts it).
    lines = [line for line in app.stderr().splitlines() if TOOLKIT_WARNING.search(line)]
    check(not lines, "GTK or GLib warned on standard error under Wayland:\n  "
          + "\n  ".join(lines))


try:
    app = DrivenApp(DRIVER, EXE, env)
    run_cases([
        ("the page loads", page_loads),
        ("commands answer through the bridge", commands_answer),
        ("window screenshot", window_screenshot),
        ("no GTK or GLib warnings on standard error", no_toolkit_warnings),
    ], lambda name: app.diagnose(os.path.join(os.getcwd(), "failures"), name))
except Failure as e:
    print(f"FAIL {e}")
    sys.exit(1)
finally:
    if app:
        app.close()
    home.remove()
    display.close()
