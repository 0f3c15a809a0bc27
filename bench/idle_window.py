"""What an open window costs while nothing happens: the CPU time of the application and every
process below it (WebKit's included), in milliseconds per minute, with the window open, focused
and on the home view, watching one project; against the same window with nothing watched.

    sh tests/shell/in_display.sh python3 bench/idle_window.py \\
        build/dev/app/quietpad build/dev/tests/shell/qtpd_x11_window [--seconds 60] [--runs 3]

in_display.sh gives the run its own Xvfb display and private session bus. Each state runs its
own app in a scratch HOME: "watching" with one git repository, which the app starts watching by
itself; "nothing watched" with a watched folder that is gone, so the same home view shows with
watching off. The window is given the keyboard focus (there is no window manager to give it), as
a window someone left open in front of them has it. The figures are each run's CPU time over
`--seconds`, scaled to one minute: the median and the spread of `--runs` runs per state.
"""

import argparse
import json
import os
import signal
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "harness"))

from quietpad_testkit.scratch import Home  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("exe", nargs="?", default="build/dev/app/quietpad")
parser.add_argument("x11", nargs="?", default="build/dev/tests/shell/qtpd_x11_window")
parser.add_argument("--seconds", type=float, default=60.0, help="length of one run")
parser.add_argument("--runs", type=int, default=3, help="runs per state")
parser.add_argument("--settle", type=float, default=8.0,
                    help="seconds between the window's focus and the first run")
opts = parser.parse_args()
TICK = os.sysconf("SC_CLK_TCK")
TITLE = "Quietpad — Review"


def descendants(pid):
    """`pid` and every live process below it."""
    tree = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if fields[0] != "Z":
            tree.setdefault(int(fields[1]), []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo.extend(tree.get(p, []))
    return found


def cpu_ticks(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except OSError:
        return 0


def x11(action, pid):
    return subprocess.run([opts.x11, action, TITLE, str(pid)], capture_output=True,
                          text=True, timeout=30).stdout.strip()


def wait_for(what, condition, deadline=60.0):
    end = time.monotonic() + deadline
    while not condition():
        if time.monotonic() > end:
            raise SystemExit(f"idle_window: timed out waiting for {what}")
        time.sleep(0.1)


def one_state(watch):
    """The CPU milliseconds per minute of each run, for one app started in its own HOME."""
    home = Home(prefix="qtpd-bench-")
    folder = home.git_repo("alpha")
    if not watch:
        folder = os.path.join(home.root, "gone", "alpha")
    home.write_config(json.dumps({"watchedFolders": [folder]}))
    env = dict(home.env, QUIETPAD_REPORT_PAGE_LOAD="1")
    err_path = os.path.join(home.root, "stderr")
    with open(err_path, "wb") as err:
        app = subprocess.Popen([opts.exe], env=env, stderr=err, start_new_session=True)
    try:
        def loaded():
            with open(err_path, errors="replace") as f:
                return "Quietpad: page loaded" in f.read() or app.poll() is not None

        wait_for("the page", loaded)
        if app.poll() is not None:
            raise SystemExit("idle_window: the app ended at start")
        wait_for("the window", lambda: x11("state", app.pid) == "viewable")
        focus = x11("focus", app.pid)
        if focus != "focused":
            raise SystemExit(f"idle_window: the window did not take the focus ({focus})")
        time.sleep(opts.settle)
        runs = []
        for _ in range(opts.runs):
            pids = descendants(app.pid)
            before = {p: cpu_ticks(p) for p in pids}
            started = time.monotonic()
            time.sleep(opts.seconds)
            took = time.monotonic() - started
            used = sum(cpu_ticks(p) - before[p] for p in pids)
            runs.append(used / TICK * 1000 * 60 / took)
        return runs
    finally:
        os.killpg(app.pid, signal.SIGKILL)
        app.wait()
        home.remove()


def main():
    rows = [("watching one project", one_state(True)), ("nothing watched", one_state(False))]
    print(f"CPU of the app and its processes, window open and focused on the home view; "
          f"{opts.runs} runs of {opts.seconds:.0f} s per state, in ms per minute")
    print(f"{'state':22} {'median':>8} {'min–max':>16}   runs")
    for label, runs in rows:
        print(f"{label:22} {statistics.median(runs):8.0f} {min(runs):7.0f}–{max(runs):<8.0f}  "
              + ", ".join(f"{r:.0f}" for r in runs))
    extra = statistics.median(rows[0][1]) - statistics.median(rows[1][1])
    print(f"watching one project costs {max(extra, 0.0):.0f} ms per minute more than nothing "
          f"watched (target: at most 50 ms); /proc counts CPU time in "
          f"{1000 // TICK} ms ticks")


main()
