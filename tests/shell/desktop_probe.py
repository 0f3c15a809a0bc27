"""The real window seen through X11 and its tray icon seen over D-Bus, for the background and
tray tests (both under Xvfb on a private session bus, see in_display.sh)."""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))

from quietpad_testkit.waits import DEADLINE, Failure  # noqa: E402
from quietpad_testkit.checks import check_eq  # noqa: E402

WINDOW_TITLE = "Quietpad — Review"


def x11(helper, action, pid):
    """Runs the X11 helper on the window of the process `pid`."""
    result = subprocess.run(
        [helper, action, WINDOW_TITLE, str(pid)], capture_output=True, text=True, timeout=DEADLINE
    )
    return result.returncode, result.stdout.strip()


def window_state(helper, pid):
    return x11(helper, "state", pid)[1]


def close_window(helper, pid):
    code, _ = x11(helper, "close", pid)
    check_eq(code, 0, "closing the window")


def gdbus(*args):
    result = subprocess.run(
        ["gdbus", "call", "--session", *args], capture_output=True, text=True, timeout=DEADLINE
    )
    if result.returncode != 0:
        raise Failure(f"gdbus {' '.join(args)}: {result.stderr.strip()}")
    return result.stdout.strip()


def item_name(pid):
    return f"org.kde.StatusNotifierItem-{pid}-1"


def item_property(pid, name):
    return gdbus(
        "--dest", item_name(pid), "--object-path", "/StatusNotifierItem",
        "--method", "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem", name,
    )


def menu_layout(pid):
    """The menu's items as (id, properties text) in order."""
    text = gdbus(
        "--dest", item_name(pid), "--object-path", "/MenuBar",
        "--method", "com.canonical.dbusmenu.GetLayout", "--", "0", "-1", "@as []",
    )
    return [(int(m.group(1)), m.group(2)) for m in re.finditer(r"<\((\d+), \{([^}]*)\}", text)]


def menu_label(props):
    match = re.search(r"'label': <'([^']*)'>", props)
    return match.group(1) if match else None


def click_menu(pid, label):
    for item_id, props in menu_layout(pid):
        if menu_label(props) == label:
            gdbus(
                "--dest", item_name(pid), "--object-path", "/MenuBar",
                "--method", "com.canonical.dbusmenu.Event",
                str(item_id), "clicked", "<int32 0>", "0",
            )
            return
    raise Failure(f"no menu item {label!r}")


def activate(pid):
    gdbus(
        "--dest", item_name(pid), "--object-path", "/StatusNotifierItem",
        "--method", "org.kde.StatusNotifierItem.Activate", "--", "0", "0",
    )
