"""Child processes the tests start: each in a process group of its own, its output in files, and
killed by that group's id, so nothing else on the machine is touched."""

import os
import signal
import subprocess
import tempfile

from .waits import DEADLINE, wait_until


class Process:
    """A process started in a group of its own; stdout and stderr go to files.

    `setup` runs in the child before it executes (e.g. to place pipes on fixed descriptors);
    `keep_fds` leaves the parent's inheritable descriptors open in the child."""

    def __init__(self, args, env, name, setup=None, keep_fds=False):
        self.name = name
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

    @property
    def pid(self):
        return self.proc.pid

    def stdout(self):
        """Everything the process wrote to standard output so far."""
        with open(self.out_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def stderr(self):
        """Everything the process wrote to standard error so far."""
        with open(self.err_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def alive(self):
        return self.proc.poll() is None

    def wait_exit(self, deadline=DEADLINE):
        """The exit status; Failure when the process still runs after `deadline` seconds."""
        wait_until(f"{self.name} to exit", lambda: not self.alive(), deadline)
        return self.proc.returncode

    def kill(self):
        """Kills the process's group, which holds what it started (e.g. WebKit's web and network
        processes), reaps the process and removes its output files."""
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.proc.wait()
        self._remove_files()

    def _remove_files(self):
        for f in (self._out, self._err):
            f.close()
            try:
                os.unlink(f.name)
            except FileNotFoundError:
                pass
