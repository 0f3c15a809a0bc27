"""Background mode and close handling of the real window, under Xvfb on a private session bus.

usage: background_test.py QUIETPAD X11_HELPER FAKE_WATCHER
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))

from desktop_probe import activate, click_menu, close_window, window_state, x11  # noqa: E402
from quietpad_testkit.checks import check, check_eq, run_cases, skip_if_unusable  # noqa: E402
from quietpad_testkit.processes import Process  # noqa: E402
from quietpad_testkit.scratch import Home  # noqa: E402
from quietpad_testkit.waits import Failure, wait_until  # noqa: E402

skip_if_unusable()
EXE, X11, WATCHER = sys.argv[1:4]
SKIPPED = ("Quietpad: auto-start watching skipped: "
           "No watched folder configured. Complete onboarding first.\n")

watcher = Process([WATCHER], None, "watcher")


def start_app(home):
    app = Process([EXE], home.env, "app")
    wait_until("the window", lambda: window_state(X11, app.pid) == "viewable" or not app.alive())
    check(app.alive(), f"the app ended at start: {app.stderr()}")
    wait_until("the tray registration", lambda: f"registered org.kde.StatusNotifierItem-{app.pid}-1"
               in watcher.stdout())
    wait_until("the setup step", lambda: SKIPPED in app.stderr() or not app.alive())
    return app


def close_case(config, outcome):
    def run():
        home = Home()
        if config is not None:
            home.write_config(config)
        app = start_app(home)
        try:
            close_window(X11, app.pid)
            if outcome == "quit":
                check_eq(app.wait_exit(), 0, "exit status after the close")
                check_eq(window_state(X11, app.pid), "absent", "window after the close")
                return
            wait_until("the window to hide", lambda: window_state(X11, app.pid) == "unmapped")
            check(app.alive(), "the app ended although background mode is on")
            # The tray brings the hidden window back; its Quit ends with status 0.
            activate(app.pid)
            wait_until("the window to show", lambda: window_state(X11, app.pid) == "viewable")
            click_menu(app.pid, "Quit Quietpad")
            check_eq(app.wait_exit(), 0, "exit status after Quit Quietpad")
        finally:
            app.kill()
            home.remove()
    return run


def second_launch():
    home = Home()
    app = start_app(home)
    second = None
    try:
        close_window(X11, app.pid)
        wait_until("the window to hide", lambda: window_state(X11, app.pid) == "unmapped")
        second = Process([EXE], home.env, "second")
        check_eq(second.wait_exit(), 0, "exit status of the second launch")
        wait_until("the running window to show", lambda: window_state(X11, app.pid) == "viewable")
        check(app.alive(), "the first instance ended")
        check("registered org.kde.StatusNotifierItem-%d-1" % second.pid not in watcher.stdout(),
              "the second launch made a tray icon of its own")
    finally:
        if second:
            second.kill()
        app.kill()
        home.remove()


def ctrl_q_quits_while_background_mode_is_on():
    home = Home()
    app = start_app(home)
    try:
        code, _ = x11(X11, "ctrl-q", app.pid)
        check_eq(code, 0, "sending Ctrl+Q")
        check_eq(app.wait_exit(), 0, "exit status after Ctrl+Q")
    finally:
        app.kill()
        home.remove()


def start_up_without_any_session_bus_says_so_in_one_line():
    home = Home()
    runtime = os.path.join(home.root, "busless-runtime")
    os.makedirs(runtime, mode=0o700)
    env = dict(home.env, XDG_RUNTIME_DIR=runtime)
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    app = Process([EXE], env, "app")
    try:
        check_eq(app.wait_exit(), 1, "exit status")
        lines = app.stderr().splitlines()
        check_eq(len(lines), 1, f"lines on standard error {lines}")
        check(lines[0].startswith("Quietpad: no D-Bus session bus is running"), lines[0])
        check("dbus-run-session" in lines[0], "says what to do")
    finally:
        app.kill()
        home.remove()


def start_up_fails_without_a_session_bus():
    home = Home()
    env = dict(home.env, DBUS_SESSION_BUS_ADDRESS=f"unix:path={home.root}/no-bus")
    app = Process([EXE], env, "app")
    try:
        status = app.wait_exit()
        check(status not in (0, None), f"exit status {status}")
        check(app.stderr().strip(), "a diagnostic on standard error")
    finally:
        app.kill()
        home.remove()


try:
    wait_until("the fake tray host", lambda: "ready" in watcher.stdout())
    run_cases([
        ("close hides: no settings file", close_case(None, "hide")),
        ("close hides: runInBackground true", close_case('{"runInBackground": true}', "hide")),
        ("close quits: runInBackground false", close_case('{"runInBackground": false}', "quit")),
        ("close hides: runInBackground \"false\"",
         close_case('{"runInBackground": "false"}', "hide")),
        ("second launch shows the running window", second_launch),
        ("Ctrl+Q quits with status 0", ctrl_q_quits_while_background_mode_is_on),
        ("start-up fails without a session bus", start_up_fails_without_a_session_bus),
        ("start-up without any session bus says so in one line",
         start_up_without_any_session_bus_says_so_in_one_line),
    ])
except Failure as e:
    print(f"FAIL {e}")
    sys.exit(1)
finally:
    watcher.kill()
