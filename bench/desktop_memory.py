"""Desktop memory and idle CPU, with the window open on the home view and after it was closed to
the background: the proportional set size (PSS) of the application and every process below it.

    sh tests/shell/in_display.sh python3 bench/desktop_memory.py \
        build/dev/app/quietpad build/dev/tests/shell/qtpd_x11_window [--samples 5] [--idle 20]

in_display.sh gives the run its own Xvfb display and private session bus. The app runs in a
scratch HOME with one watched git repository (so the page opens on the home view, not on
onboarding). PSS is read from /proc/<pid>/smaps_rollup: shared libraries count once in the total
instead of once per process, as the resident set would.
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
parser.add_argument("--samples", type=int, default=5, help="readings 1 s apart, per state")
parser.add_argument("--settle", type=float, default=5.0, help="seconds before the readings")
parser.add_argument("--idle", type=float, default=20.0, help="seconds of idle CPU, per state")
parser.add_argument("--maps", type=int, default=0,
                    help="also list the app's N largest mappings by PSS, per state")
opts = parser.parse_args()
TICK = os.sysconf("SC_CLK_TCK")
TITLE = "Quietpad — Review"


def children():
    """Parent pid → child pids, for every process now."""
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
    return tree


def descendants(pid):
    """`pid` and every live process below it."""
    tree, found, todo = children(), [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo.extend(tree.get(p, []))
    return found


def rollup_kb(pid, field):
    """One field of /proc/<pid>/smaps_rollup ("Pss:", "Rss:") in kB; 0 for a process gone."""
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith(field):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def comm(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return "?"


def mappings_kb(pid):
    """PSS by mapping of one process: the file's name, or [heap], [stack], [anon]..."""
    by_name, name = {}, None
    try:
        with open(f"/proc/{pid}/smaps") as f:
            for line in f:
                head = line.split()
                if "-" in head[0] and len(head) >= 5 and ":" not in head[0]:
                    name = os.path.basename(head[5]) if len(head) > 5 else "[anon]"
                elif head[0] == "Pss:":
                    by_name[name] = by_name.get(name, 0) + int(head[1])
    except OSError:
        pass
    return by_name


def cpu_ticks(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except OSError:
        return 0


def wait_for(what, condition, deadline=60.0):
    end = time.monotonic() + deadline
    while not condition():
        if time.monotonic() > end:
            raise SystemExit(f"desktop_memory: timed out waiting for {what}")
        time.sleep(0.1)


def measure(app, label):
    """Samples the PSS of the app's processes; answers the table rows for this state."""
    time.sleep(opts.settle)
    totals, per_name, rss = [], {}, {}
    for i in range(opts.samples):
        if i:
            time.sleep(1.0)
        sample = {}
        for pid in descendants(app.pid):
            name = "app" if pid == app.pid else comm(pid)
            sample[name] = sample.get(name, 0) + rollup_kb(pid, "Pss:")
            rss.setdefault(name, []).append(rollup_kb(pid, "Rss:"))
        totals.append(sum(sample.values()))
        for name, kb in sample.items():
            per_name.setdefault(name, []).append(kb)
    pids = descendants(app.pid)
    before = {p: cpu_ticks(p) for p in pids}
    time.sleep(opts.idle)
    used = sum(cpu_ticks(p) - before[p] for p in pids)
    cpu = used / TICK / opts.idle * 100
    rows = [(label, name, statistics.median(kbs), min(kbs), max(kbs),
             statistics.median(rss[name])) for name, kbs in sorted(per_name.items())]
    rows.append((label, "total", statistics.median(totals), min(totals), max(totals), None))
    if opts.maps:
        for pid in descendants(app.pid):
            largest = sorted(mappings_kb(pid).items(), key=lambda kv: -kv[1])[:opts.maps]
            print(f"{label}: largest mappings of {'app' if pid == app.pid else comm(pid)}: "
                  + ", ".join(f"{name} {kb / 1024:.1f}" for name, kb in largest) + " (MB)")
    return rows, cpu


def x11(action, pid):
    return subprocess.run([opts.x11, action, TITLE, str(pid)], capture_output=True,
                          text=True, timeout=30).stdout.strip()


def web_processes(pid):
    return [p for p in descendants(pid) if comm(p).startswith("WebKitWebProces")]


def main():
    home = Home(prefix="qtpd-bench-")
    repo = home.git_repo("alpha")
    home.write_config(json.dumps({"watchedFolders": [repo]}))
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
            raise SystemExit("desktop_memory: the app ended at start")
        wait_for("the window", lambda: x11("state", app.pid) == "viewable")
        open_rows, open_cpu = measure(app, "open")
        x11("close", app.pid)
        wait_for("the hidden window", lambda: x11("state", app.pid) == "unmapped")
        try:
            wait_for("the web process to end", lambda: not web_processes(app.pid), deadline=30)
        except SystemExit as e:
            print(f"{e}; measuring with it", file=sys.stderr)
        hidden_rows, hidden_cpu = measure(app, "hidden")
    finally:
        os.killpg(app.pid, signal.SIGKILL)
        app.wait()
        home.remove()

    print(f"PSS over {opts.samples} samples 1 s apart, after {opts.settle:.0f} s settling")
    print(f"{'state':7} {'process':18} {'PSS median MB':>14} {'min–max MB':>14} {'RSS MB':>8}")
    for label, name, median, low, high, rss in open_rows + hidden_rows:
        rss_text = f"{rss / 1024:8.1f}" if rss is not None else ""
        print(f"{label:7} {name:18} {median / 1024:14.1f} {low / 1024:7.1f}–{high / 1024:<6.1f}"
              f"{rss_text}")
    print(f"idle CPU over {opts.idle:.0f} s, all processes: open {open_cpu:.2f} %, "
          f"hidden {hidden_cpu:.2f} % of one core")


main()
