"""A test that fails while a server it started has failed prints that server's exit status, the
end of its output and of its own log file; a server stopped by the test keeps its output for the
report though its files are gone. Each case runs a small script of cases (`run_cases`) in a child
Python, with a server that fails on purpose, and reads what the child printed.

Usage: server_report_test.py"""

import os
import subprocess
import sys
import tempfile

HARNESS = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HARNESS)

from quietpad_testkit.checks import check, run_cases  # noqa: E402

# The child: starts the server `SERVER` (Python code run as its own process) as a Process marked
# as a server with its log file, waits for the condition `WAIT`, then fails one case.
CHILD = """
import os, sys
sys.path.insert(0, {harness!r})
from quietpad_testkit.checks import run_cases
from quietpad_testkit.processes import Process
from quietpad_testkit.waits import Failure, wait_until

log = os.path.join({folder!r}, "server.log")
server = Process([sys.executable, "-c", {server!r}, log], None, "broken-server", server=True,
                 log_file=log)

def case():
    wait_until("the server to be ready", lambda: {wait})
    {after}
    raise Failure("the client got no answer")

run_cases([("talks to the server", case)])
"""

# A server that says why it cannot go on, on standard error and in its log, and exits with 3.
FAILING = """
import sys
with open(sys.argv[1], "w") as f:
    f.write("listening on 127.0.0.1:1234\\nthe database is locked; giving up\\n")
print("starting", flush=True)
print("fatal: the database is locked", file=sys.stderr, flush=True)
sys.exit(3)
"""

# A server that keeps running after saying it is stuck; the test stops it before it fails.
STUCK = """
import sys, time
with open(sys.argv[1], "w") as f:
    f.write("waiting for a peer that never comes\\n")
print("stuck", flush=True)
while True:
    time.sleep(1)
"""

CASES = [
    # (name, server, what to wait for, what the case does before it fails, what must be printed)
    ("a server that exited", FAILING, "not server.alive()", "pass",
     ["FAIL talks to the server: the client got no answer",
      "== broken-server (pid ", "): exited with status 3",
      "-- broken-server stdout:\nstarting",
      "-- broken-server stderr:\nfatal: the database is locked",
      "listening on 127.0.0.1:1234\nthe database is locked; giving up"]),
    ("a server the test stopped", STUCK, "'stuck' in server.stdout()", "server.kill()",
     ["FAIL talks to the server: the client got no answer",
      "): running until the test stopped it",
      "-- broken-server stdout:\nstuck",
      "waiting for a peer that never comes"]),
]


def make_case(server, wait, after, expected):
    def case():
        with tempfile.TemporaryDirectory(prefix="qtpd-report-") as folder:
            script = CHILD.format(harness=HARNESS, folder=folder, server=server, wait=wait,
                                  after=after)
            done = subprocess.run([sys.executable, "-c", script], capture_output=True,
                                  text=True, timeout=60)
        printed = done.stdout + done.stderr
        check(done.returncode == 1, f"the failing script exited with {done.returncode}:\n{printed}")
        for text in expected:
            check(text in printed, f"{text!r} was not printed; the script printed:\n{printed}")
    return case


def main():
    run_cases([(name, make_case(server, wait, after, expected))
               for name, server, wait, after, expected in CASES])


if __name__ == "__main__":
    main()
