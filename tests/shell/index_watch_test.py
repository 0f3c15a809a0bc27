"""While the desktop runs, it watches the data root for the log's index: a search in another
process asks it, over the socket beside the index, which days changed since the index last caught
up, and reads only those. Seen here from outside: the socket answers this user, names the day of
an entry edited in place (which no folder's time shows), and the MCP server's search finds the
edit. A new data root chosen in the window moves the watch to it. A lost index the desktop builds
again by itself. Under Xvfb on a private session bus; the window driven through
WebKitWebDriver.

usage: index_watch_test.py QUIETPAD X11_HELPER WEBKIT_WEBDRIVER
"""

import contextlib
import glob
import json
import os
import re
import socket
import sqlite3
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ui"))

from desktop_probe import window_state  # noqa: E402
from e2e import App  # noqa: E402
from quietpad_testkit.checks import check, check_eq, run_cases, skip_if_unusable  # noqa: E402
from quietpad_testkit.display import open_display  # noqa: E402
from quietpad_testkit.processes import Process  # noqa: E402
from quietpad_testkit.scratch import Home  # noqa: E402
from quietpad_testkit.waits import Failure, wait_until  # noqa: E402

skip_if_unusable()
EXE, X11, DRIVER = os.path.realpath(sys.argv[1]), sys.argv[2], sys.argv[3]
PROJECT = "alpha"
DAYS = 20


def entry_path(root, day):
    return os.path.join(root, PROJECT, f"2025-01-{day:02d}", "session-01", "entry-001-note.md")


def write_log(root):
    for day in range(1, DAYS + 1):
        path = entry_path(root, day)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write("---\nid: entry-001-note\ntimestamp: 2025-01-01T10:00:00+00:00\ntag: note\n"
                    f"title: needle {day:02d}\n---\n\nbody\n")


def sockets(home):
    return glob.glob(os.path.join(home.env["XDG_CACHE_HOME"], "quietpad", "*.watch"))


def socket_path(home):
    found = sockets(home)
    return found[0] if found else None


def ask(path, epoch, seq):
    """The watch's answer to a question: (epoch, seq, kind, [(date, seq)]), or None when nothing
    answers there."""
    # The test's folders may be deeper than a socket address holds: reached through the open
    # folder, as the app itself does then.
    folder = os.open(os.path.dirname(path), os.O_PATH | os.O_DIRECTORY)
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
        try:
            s.connect(f"/proc/self/fd/{folder}/{os.path.basename(path)}")
        except OSError:
            return None
        finally:
            os.close(folder)
        s.settimeout(30)
        s.sendall(f"quietpad-index-watch 1 {epoch} {seq} {PROJECT}\n".encode())
        text = b""
        while chunk := s.recv(4096):
            text += chunk
    lines = text.decode().split("\n")
    if len(lines) < 3 or lines[-2:] != ["", ""]:
        return None
    head = lines[0].split(" ")
    days = [tuple(line.split(" ")) for line in lines[1:-2]]
    return int(head[0]), int(head[1]), head[2], days


def mcp_search(home, query):
    """The titles the MCP server's search_log answers for `query`."""
    requests = [
        {"jsonrpc": "2.0", "id": 1, "method": "initialize",
         "params": {"protocolVersion": "2025-11-25", "capabilities": {},
                    "clientInfo": {"name": "index_watch_test", "version": "1"}}},
        {"jsonrpc": "2.0", "method": "notifications/initialized"},
        {"jsonrpc": "2.0", "id": 2, "method": "tools/call",
         "params": {"name": "search_log", "arguments": {"query": query, "project": PROJECT}}},
    ]
    run = subprocess.run([EXE, "--qtpd-mcp"], env=home.env, capture_output=True, text=True,
                         input="".join(json.dumps(r) + "\n" for r in requests), timeout=60)
    check_eq(run.returncode, 0, f"the MCP server's exit status: {run.stderr}")
    for line in run.stdout.splitlines():
        reply = json.loads(line)
        if reply.get("id") == 2:
            return "".join(part.get("text", "") for part in reply["result"]["content"])
    raise Failure(f"no answer to search_log: {run.stdout}")


def the_desktop_tells_searches_what_changed():
    home = Home()
    write_log(home.data_root)
    app = Process([EXE], home.env, "app")
    try:
        wait_until("the window", lambda: window_state(X11, app.pid) == "viewable"
                   or not app.alive())
        check(app.alive(), f"the app ended at start: {app.stderr()}")
        path = wait_until("the watch's socket", lambda: socket_path(home))
        first = wait_until("the watch's first answer", lambda: ask(path, 0, 0))
        epoch, seq, kind, _ = first
        check_eq(kind, "all", "the answer to an index that never caught up")
        check_eq(oct(os.stat(path).st_mode & 0o777), oct(0o600), "the socket's mode")

        # An entry of an old day edited in place, as some editors save: its folder keeps its time.
        with open(entry_path(home.data_root, 2), "r+") as f:
            text = f.read()
            f.seek(text.index("needle 02"))
            f.write("marked 02")
        later = ask(path, epoch, seq)
        check(later is not None, "the watch stopped answering")
        check_eq((later[0], later[2]), (epoch, "since"), "the answer to an index that caught up")
        check_eq([day for day, _ in later[3]], ["2025-01-02"], "the days changed since")

        found = mcp_search(home, "marked")
        check("marked 02" in found, f"the MCP search missed the edit: {found}")
        check(app.alive(), f"the app ended: {app.stderr()}")
    finally:
        app.kill()
        home.remove()


def indexed(home):
    """(days the index holds, whether it stored how far it caught up with a watch); None while
    there is no index to read."""
    files = glob.glob(os.path.join(home.env["XDG_CACHE_HOME"], "quietpad", "log-index-*.sqlite3"))
    if not files:
        return None
    try:
        with contextlib.closing(sqlite3.connect(f"file:{files[0]}?mode=ro", uri=True)) as db:
            days = db.execute("SELECT count(*) FROM days").fetchone()[0]
            watched = db.execute("SELECT count(*) FROM projects WHERE watch_epoch != 0")
            return days, watched.fetchone()[0] > 0
    except sqlite3.Error:
        return None


def the_desktop_builds_a_lost_index_by_itself():
    home = Home()
    write_log(home.data_root)
    app = Process([EXE], home.env, "app")
    try:
        wait_until("the window", lambda: window_state(X11, app.pid) == "viewable"
                   or not app.alive())
        check(app.alive(), f"the app ended at start: {app.stderr()}")
        # Nobody searched: the desktop built the index of every day in the background, and
        # stored how far it caught up with its watch, so that searches read only what changed.
        wait_until("the whole log indexed", lambda: indexed(home) == (DAYS, True))
        found = mcp_search(home, "needle 1")
        check_eq(sorted(set(re.findall(r"needle \d\d", found))),
                 [f"needle {day}" for day in range(10, 20)], "the MCP search's titles")
    finally:
        app.kill()
        home.remove()


def a_new_data_root_moves_the_watch():
    display = open_display()
    app = None
    try:
        def start_in_first_root(started):
            first = os.path.join(started.home.root, "first")
            write_log(first)
            started.home.write_config(json.dumps({"dataRoot": first}))
        app = App(EXE, DRIVER, display, before_start=start_in_first_root)
        first = wait_until("the first root's watch", lambda: socket_path(app.home))
        wait_until("the first root's watch to answer", lambda: ask(first, 0, 0))
        second = os.path.join(app.home.root, "second")
        os.makedirs(second)
        app.ok("set_data_root", {"path": second})
        moved = wait_until("the watch on the new root", lambda: [
            path for path in sockets(app.home) if path != first and ask(path, 0, 0)])
        check_eq(sockets(app.home), moved, "the sockets once the watch moved")
        # The projects moved along; the new watch sees what changes there.
        epoch, seq, _, _ = ask(moved[0], 0, 0)
        with open(entry_path(second, 3), "a") as f:
            f.write("more\n")
        later = ask(moved[0], epoch, seq)
        check_eq((later[2], [day for day, _ in later[3]]), ("since", ["2025-01-03"]),
                 "the new watch's answer")
    finally:
        if app:
            app.close()
        display.close()


try:
    run_cases([
        ("the desktop's watch names the day of an entry edited in place, and a search finds it",
         the_desktop_tells_searches_what_changed),
        ("a new data root chosen in the window moves the watch to it",
         a_new_data_root_moves_the_watch),
        ("the desktop builds a lost index by itself", the_desktop_builds_a_lost_index_by_itself),
    ])
except Failure as e:
    print(f"FAIL {e}")
    sys.exit(1)
