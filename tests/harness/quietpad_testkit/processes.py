"""Child processes the tests start: each in a process group of its own, its output in files, and
killed by that group's id, so nothing else on the machine is touched.

The servers a test starts (`server=True`: the fake model, Syncthing, the WebDriver, a compositor)
are remembered with their output and exit status even after they are stopped, so that a failing
test can print them: `server_reports()`, which `checks.run_cases` prints after every failure."""

import os
import signal
import subprocess
import tempfile

from .waits import DEADLINE, wait_until

# How much of each output a report shows: the end, where a server says why it stopped.
REPORT_TAIL_LINES = 80

_servers = []


def _tail(text, lines=REPORT_TAIL_LINES):
    kept = text.splitlines()
    if len(kept) <= lines:
        return "\n".join(kept)
    return "\n".join([f"... ({len(kept) - lines} earlier lines)"] + kept[-lines:])


def server_reports():
    """A report of every server started so far (see `Process.report`), oldest first; empty when
    none was started."""
    return "\n".join(server.report() for server in _servers)


class Process:
    """A process started in a group of its own; stdout and stderr go to files.

    `setup` runs in the child before it executes (e.g. to place pipes on fixed descriptors);
    `keep_fds` leaves the parent's inheritable descriptors open in the child. `server` marks a
    server for `server_reports()`; `log_file` names a log the program writes itself, shown in
    its report."""

    def __init__(self, args, env, name, setup=None, keep_fds=False, server=False, log_file=None):
        self.name = name
        self.log_file = log_file
        self._kept = None
        self._stopped_by_test = False
        self._out = tempfile.NamedTemporaryFile(prefix=f"qtpd-{name}-out-", delete=False)
        self._err = tempfile.NamedTemporaryFile(prefix=f"qtpd-{name}-err-", delete=False)
        self.out_path = self._out.name
        self.err_path = self._err.name
        try:
            self.proc = subprocess.Popen(
                args, env=env, stdin=subprocess.DEVNULL, stdout=self._out, stderr=self._err,
                start_new_session=True, preexec_fn=setup, close_fds=not keep_fds,
            )
        except BaseException:
            self._remove_files()
            raise
        if server:
            _servers.append(self)

    @property
    def pid(self):
        return self.proc.pid

    def stdout(self):
        """Everything the process wrote to standard output so far."""
        if self._kept is not None:
            return self._kept[0]
        with open(self.out_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def stderr(self):
        """Everything the process wrote to standard error so far."""
        if self._kept is not None:
            return self._kept[1]
        with open(self.err_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def log(self):
        """What the program wrote to its own log file so far; empty without one."""
        if self._kept is not None:
            return self._kept[2]
        if not self.log_file:
            return ""
        try:
            with open(self.log_file, encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def status(self):
        """How it stands: running, its exit status, or the signal that ended it."""
        code = self.proc.poll()
        if code is None:
            return "running"
        if self._stopped_by_test:
            return "running until the test stopped it"
        if code < 0:
            try:
                return f"ended by signal {signal.Signals(-code).name}"
            except ValueError:
                return f"ended by signal {-code}"
        return f"exited with status {code}"

    def report(self):
        """The process's status and the end of its output and log, to print with a failure."""
        parts = [f"== {self.name} (pid {self.pid}): {self.status()}"]
        for label, text in (("stdout", self.stdout()), ("stderr", self.stderr()),
                            (f"log {self.log_file}", self.log())):
            if text.strip():
                parts.append(f"-- {self.name} {label}:\n{_tail(text)}")
        return "\n".join(parts)

    def alive(self):
        return self.proc.poll() is None

    def wait_exit(self, deadline=DEADLINE):
        """The exit status; Failure when the process still runs after `deadline` seconds."""
        wait_until(f"{self.name} to exit", lambda: not self.alive(), deadline)
        return self.proc.returncode

    def kill(self):
        """Kills the process's group, which holds what it started (e.g. WebKit's web and network
        processes), reaps the process and removes its output files (a server's output is kept in
        memory for its report). Its status says how it had ended if it ended before."""
        ended_before = self.proc.poll() is not None
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.proc.wait()
        if self._kept is None and self in _servers:
            self._kept = (self.stdout(), self.stderr(), self.log())
            if not ended_before:
                self._stopped_by_test = True
        self._remove_files()

    def _remove_files(self):
        for f in (self._out, self._err):
            f.close()
            try:
                os.unlink(f.name)
            except FileNotFoundError:
                pass
