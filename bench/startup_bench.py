"""Desktop start-up: time from launch to the page's first complete load, the resident memory of
the application and its WebKit processes once started, and their CPU use while idle.

    xvfb-run -a dbus-run-session -- python3 bench/startup_bench.py [build/dev/app/quietpad]
        [--runs 10] [--idle 30]

Each run uses a fresh temporary HOME (first run: no watched folder). The app reports the load on
standard error when QUIETPAD_REPORT_PAGE_LOAD=1. The hour-long idle measurement is not run here;
--idle sets the idle window in seconds.
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import tempfile
import time

parser = argparse.ArgumentParser()
parser.add_argument("exe", nargs="?", default="build/dev/app/quietpad")
parser.add_argument("--runs", type=int, default=10)
parser.add_argument("--idle", type=float, default=30.0)
opts = parser.parse_args()
TICK = os.sysconf("SC_CLK_TCK")


def group_pids(pgid):
    pids = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                if int(fields[2]) == pgid and fields[0] != "Z":
                    pids.append(int(entry))
            except (OSError, IndexError):
                pass
    return pids


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def name(pid):
    with open(f"/proc/{pid}/comm") as f:
        return f.read().strip()


def one_run(measure_idle):
    tmp = tempfile.mkdtemp(prefix="qtpd-bench-")
    home = os.path.join(tmp, "home")
    os.makedirs(os.path.join(home, "Desktop"))
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DESKTOP_DIR=os.path.join(home, "Desktop"), NO_AT_BRIDGE="1",
               QUIETPAD_REPORT_PAGE_LOAD="1")
    err_path = os.path.join(tmp, "stderr")
    err = open(err_path, "wb")
    start = time.monotonic()
    proc = subprocess.Popen([opts.exe], env=env, stderr=err, start_new_session=True)
    try:
        while True:
            with open(err_path, errors="replace") as f:
                if "Quietpad: page loaded" in f.read():
                    loaded = time.monotonic() - start
                    break
            if proc.poll() is not None or time.monotonic() - start > 60:
                raise SystemExit("the app did not load its page")
            time.sleep(0.002)
        time.sleep(2.0)  # let the web process settle
        pids = group_pids(proc.pid)
        rss = {f"{name(p)}[{p}]": rss_kb(p) for p in pids}
        idle = None
        if measure_idle:
            before = {p: cpu_ticks(p) for p in pids}
            time.sleep(opts.idle)
            used = sum(cpu_ticks(p) - before[p] for p in pids if os.path.exists(f"/proc/{p}"))
            idle = used / TICK / opts.idle * 100
        return loaded, rss, idle
    finally:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
        err.close()
        shutil.rmtree(tmp, ignore_errors=True)


times = []
last = None
for i in range(opts.runs):
    loaded, rss, idle = one_run(i == opts.runs - 1)
    times.append(loaded * 1000)
    last = (rss, idle)
print(f"launch to page loaded over {opts.runs} runs: median {statistics.median(times):.0f} ms, "
      f"min {min(times):.0f} ms, max {max(times):.0f} ms")
rss, idle = last
print("resident memory after start: " + ", ".join(f"{k} {v / 1024:.0f} MB" for k, v in rss.items())
      + f"; total {sum(rss.values()) / 1024:.0f} MB")
print(f"idle CPU over {opts.idle:.0f} s (all processes): {idle:.2f} % of one core")
