"""Shared pieces of the desktop window's end-to-end tests.

Each test runs inside `xvfb-run -a dbus-run-session --`, so it has a display and a private session
bus of its own. Everything it starts runs in a process group of its own and is killed by that
group's id at the end; nothing else is touched. Waits poll a condition until a deadline.
"""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

DEADLINE = 30.0
WINDOW_TITLE = "Quietpad — Review"


class Failure(Exception):
    pass


def wait_until(what, condition, deadline=DEADLINE, interval=0.05):
    """Polls `condition` until it answers something truthy; fails naming `what` at the deadline."""
    end = time.monotonic() + deadline
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(interval)


def check(condition, message):
    if not condition:
        raise Failure(message)


def check_eq(got, want, what):
    if got != want:
        raise Failure(f"{what}: got {got!r}, want {want!r}")


class Home:
    """A temporary HOME with the XDG folders inside it."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="qtpd-shell-")
        self.home = os.path.join(self.root, "home")
        self.config = os.path.join(self.home, ".config")
        self.app_data = os.path.join(self.config, "QTPD")
        self.desktop = os.path.join(self.home, "Desktop")
        self.data_root = os.path.join(self.desktop, "Quietpad Data")
        runtime = os.path.join(self.root, "runtime")
        for folder in (self.home, self.config, self.desktop, runtime):
            os.makedirs(folder, exist_ok=True)
        os.chmod(runtime, 0o700)
        self.env = dict(os.environ)
        self.env.update(
            HOME=self.home,
            XDG_CONFIG_HOME=self.config,
            XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
            XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
            XDG_STATE_HOME=os.path.join(self.home, ".local", "state"),
            XDG_DESKTOP_DIR=self.desktop,
            XDG_RUNTIME_DIR=runtime,
            NO_AT_BRIDGE="1",
            GIT_CONFIG_NOSYSTEM="1",
            GIT_AUTHOR_NAME="Test",
            GIT_AUTHOR_EMAIL="test@example.invalid",
            GIT_COMMITTER_NAME="Test",
            GIT_COMMITTER_EMAIL="test@example.invalid",
        )
        self.env.pop("QUIETPAD_AUTOMATION", None)
        self.env.pop("QUIETPAD_TEST_PICK_FOLDER", None)

    def write_config(self, text):
        os.makedirs(self.app_data, exist_ok=True)
        with open(os.path.join(self.app_data, "config.json"), "w") as f:
            f.write(text)

    def git_repo(self, name):
        path = os.path.join(self.root, "repos", name)
        os.makedirs(path)
        subprocess.run(["git", "init", "-q", path], check=True, env=self.env)
        return path

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


class Process:
    """A process started in a group of its own; stdout and stderr go to files."""

    def __init__(self, args, env, name):
        self.name = name
        self.out_path = tempfile.mktemp(prefix=f"qtpd-{name}-out-")
        self.err_path = tempfile.mktemp(prefix=f"qtpd-{name}-err-")
        self._out = open(self.out_path, "wb")
        self._err = open(self.err_path, "wb")
        self.proc = subprocess.Popen(
            args, env=env, stdout=self._out, stderr=self._err, start_new_session=True
        )

    @property
    def pid(self):
        return self.proc.pid

    def stdout(self):
        with open(self.out_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def stderr(self):
        with open(self.err_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def alive(self):
        return self.proc.poll() is None

    def wait_exit(self, deadline=DEADLINE):
        wait_until(f"{self.name} to exit", lambda: not self.alive(), deadline)
        return self.proc.returncode

    def kill(self):
        # The group holds what this process started (the web and network processes of WebKit).
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.proc.wait()
        self._out.close()
        self._err.close()
        for path in (self.out_path, self.err_path):
            try:
                os.unlink(path)
            except FileNotFoundError:
                pass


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


def run_cases(cases):
    """Runs (name, function) pairs; prints each outcome; exits 1 when any failed."""
    failed = 0
    for name, fn in cases:
        try:
            fn()
            print(f"PASS {name}", flush=True)
        except Exception as e:  # noqa: BLE001 - every failure is reported the same way
            failed += 1
            print(f"FAIL {name}: {e}", flush=True)
    if failed:
        sys.exit(1)


def skip_if_unusable():
    """CTest treats exit status 77 as skipped."""
    if os.environ.get("QUIETPAD_SKIP_WINDOW_TESTS"):
        print(os.environ["QUIETPAD_SKIP_WINDOW_TESTS"])
        sys.exit(77)


def dumps(value):
    return json.dumps(value, indent=2)
