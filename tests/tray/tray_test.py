"""The tray icon on the StatusNotifierItem protocol, seen from a fake tray host on a private bus.

usage: tray_test.py QUIETPAD X11_HELPER FAKE_WATCHER
"""

import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shell"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))

from desktop_probe import (activate, click_menu, close_window, gdbus,  # noqa: E402
                           item_property, menu_layout, menu_label, window_state)
from quietpad_testkit.checks import check, check_eq, run_cases, skip_if_unusable  # noqa: E402
from quietpad_testkit.processes import Process  # noqa: E402
from quietpad_testkit.scratch import Home  # noqa: E402
from quietpad_testkit.waits import Failure, wait_until  # noqa: E402

skip_if_unusable()
EXE, X11, WATCHER = sys.argv[1:4]
NO_FOLDER = "No watched folder configured. Complete onboarding first."
IDLE_PIXEL = "0xff, 0x8a, 0x8a, 0x8a"
WATCHING_PIXEL = "0xff, 0xef, 0x23, 0x3c"


def registered(watcher, app):
    return f"registered org.kde.StatusNotifierItem-{app.pid}-1" in watcher.stdout()


def start(home, watcher):
    app = Process([EXE], home.env, "app")
    wait_until("the window", lambda: window_state(X11, app.pid) == "viewable" or not app.alive())
    check(app.alive(), f"the app ended at start: {app.stderr()}")
    if watcher:
        wait_until("the tray registration", lambda: registered(watcher, app))
    return app


def start_watcher():
    watcher = Process([WATCHER], None, "watcher")
    wait_until("the fake tray host", lambda: "ready" in watcher.stdout())
    return watcher


def stop_watcher(watcher):
    """Kills the fake tray host and waits until the bus has let its name go."""
    watcher.kill()
    wait_until("the tray host's name to go", lambda: gdbus(
        "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus",
        "--method", "org.freedesktop.DBus.NameHasOwner", "org.kde.StatusNotifierWatcher",
    ) == "(false,)")


def tooltip(app):
    match = re.search(r"'(Quietpad — [a-z]+)'", item_property(app.pid, "ToolTip"))
    return match.group(1) if match else None


def with_app(fn, config=None, repo=False):
    def run():
        home = Home()
        watcher = start_watcher()
        if repo:
            path = home.git_repo("alpha")
            home.write_config(json.dumps({"watchedFolders": [path]}))
        elif config is not None:
            home.write_config(config)
        app = start(home, watcher)
        try:
            fn(home, watcher, app)
        finally:
            app.kill()
            stop_watcher(watcher)
            home.remove()
    return run


def properties(home, watcher, app):
    want = {
        "Id": "<'qtpd-tray'>",
        "Category": "<'ApplicationStatus'>",
        "Status": "<'Active'>",
        "Title": "<'Quietpad'>",
        "ItemIsMenu": "<false>",
        "Menu": "<objectpath '/MenuBar'>",
    }
    for name, value in want.items():
        check_eq(item_property(app.pid, name), f"({value},)", name)
    check_eq(tooltip(app), "Quietpad — idle", "tooltip")
    pixmap = item_property(app.pid, "IconPixmap")
    check(pixmap.startswith("(<[(32, 32, [byte "), f"icon: {pixmap[:60]}")
    check_eq(pixmap.count("0x"), 32 * 32 * 4, "icon bytes")
    check(IDLE_PIXEL in pixmap and WATCHING_PIXEL not in pixmap, "the idle icon is grey")


def menu(home, watcher, app):
    items = menu_layout(app.pid)
    labels = [menu_label(props) for _, props in items]
    check_eq(labels, ["Open Review Window", "Start Watching", "Stop Watching", "Quit Quietpad"],
             "menu labels")
    for _, props in items:
        check("'enabled': <false>" not in props, f"a disabled item: {props}")
        check("separator" not in props, f"a separator: {props}")
        check("shortcut" not in props, f"a shortcut: {props}")


def activate_and_open_review_show_the_hidden_window(home, watcher, app):
    for show in (lambda: activate(app.pid), lambda: click_menu(app.pid, "Open Review Window")):
        close_window(X11, app.pid)
        wait_until("the window to hide", lambda: window_state(X11, app.pid) == "unmapped")
        show()
        wait_until("the window to show", lambda: window_state(X11, app.pid) == "viewable")


def start_without_folders_fails_and_stays_grey(home, watcher, app):
    wait_until("the skipped start", lambda: NO_FOLDER in app.stderr())
    click_menu(app.pid, "Start Watching")
    wait_until("the failure line",
               lambda: f"Quietpad: start watching failed: {NO_FOLDER}\n" in app.stderr())
    check_eq(tooltip(app), "Quietpad — idle", "tooltip")
    check(IDLE_PIXEL in item_property(app.pid, "IconPixmap"), "the icon stays grey")


def start_and_stop_turn_the_icon(home, watcher, app):
    wait_until("watching at start", lambda: tooltip(app) == "Quietpad — watching")
    # The icon and the tooltip are separate properties: each is awaited on its own.
    wait_until("red while watching", lambda: WATCHING_PIXEL in item_property(app.pid, "IconPixmap"))
    click_menu(app.pid, "Stop Watching")
    wait_until("idle after Stop Watching", lambda: tooltip(app) == "Quietpad — idle")
    wait_until("grey while idle", lambda: IDLE_PIXEL in item_property(app.pid, "IconPixmap"))
    click_menu(app.pid, "Stop Watching")
    click_menu(app.pid, "Start Watching")
    wait_until("watching after Start Watching", lambda: tooltip(app) == "Quietpad — watching")
    click_menu(app.pid, "Start Watching")
    check_eq(tooltip(app), "Quietpad — watching", "a second start changes nothing")
    check("failed" not in app.stderr(), f"unexpected failure: {app.stderr()}")


def quit_ends_with_status_zero(home, watcher, app):
    click_menu(app.pid, "Quit Quietpad")
    check_eq(app.wait_exit(), 0, "exit status")


def registers_again_when_a_tray_host_appears():
    home = Home()
    app = start(home, None)
    watcher = None
    try:
        watcher = start_watcher()
        wait_until("the late registration", lambda: registered(watcher, app))
        stop_watcher(watcher)
        watcher = start_watcher()
        wait_until("the registration with a new host", lambda: registered(watcher, app))
    finally:
        if watcher:
            stop_watcher(watcher)
        app.kill()
        home.remove()


def without_a_tray_host_closing_quits():
    home = Home()
    app = start(home, None)
    try:
        close_window(X11, app.pid)
        check_eq(app.wait_exit(), 0, "exit status")
        check("closing the window quits" in app.stderr(), f"no notice: {app.stderr()}")
    finally:
        app.kill()
        home.remove()


try:
    subprocess.run(["gdbus", "help"], capture_output=True, check=False)
    run_cases([
        ("properties", with_app(properties)),
        ("menu layout and items", with_app(menu)),
        ("Activate and Open Review Window show the hidden window",
         with_app(activate_and_open_review_show_the_hidden_window)),
        ("Start Watching without folders fails and stays grey",
         with_app(start_without_folders_fails_and_stays_grey)),
        ("Start and Stop Watching turn the icon and tooltip",
         with_app(start_and_stop_turn_the_icon, repo=True)),
        ("Quit Quietpad ends with status 0", with_app(quit_ends_with_status_zero)),
        ("registers again whenever a tray host appears", registers_again_when_a_tray_host_appears),
        ("without a tray host closing the window quits", without_a_tray_host_closing_quits),
    ])
except Failure as e:
    print(f"FAIL {e}")
    sys.exit(1)
