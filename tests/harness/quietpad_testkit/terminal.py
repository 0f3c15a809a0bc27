"""A program on a pseudo-terminal of its own, the way a terminal emulator runs a shell."""

import os
import pty
import select
import signal

from .waits import DEADLINE, wait_until


class Terminal:
    """Runs `args` in `cwd` with `env` as the session leader of a new pseudo-terminal, so an
    interactive shell turns job control on and reads its start-up files. `shown` is everything
    the terminal has shown so far. Use it in a `with` block: leaving it kills the program if it
    is still running (by its process id) and closes the terminal."""

    def __init__(self, args, env, cwd):
        pid, fd = pty.fork()
        if pid == 0:
            try:
                os.chdir(cwd)
                os.execvpe(args[0], args, env)
            finally:
                os._exit(127)
        self.pid = pid
        self.fd = fd
        self.shown = ""
        self.status = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _pump(self, timeout=0.05):
        """Reads what the terminal shows within `timeout`; False once the program's side closed."""
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return True
        try:
            data = os.read(self.fd, 4096)
        except OSError:  # EIO: every descriptor of the program's side is closed
            return False
        if not data:
            return False
        self.shown += data.decode("utf-8", errors="replace")
        return True

    def wait_shown(self, text, count=1, deadline=DEADLINE):
        """Waits until `text` has been shown at least `count` times."""
        wait_until(f"the terminal to show {text!r} {count} time(s)",
                   lambda: not self._pump() or self.shown.count(text) >= count, deadline)
        if self.shown.count(text) < count:
            raise AssertionError(f"the terminal closed before showing {text!r}: {self.shown!r}")

    def type(self, line):
        """Types `line` and Enter."""
        os.write(self.fd, (line + "\n").encode())

    def wait_exit(self, deadline=DEADLINE):
        """The program's exit status once it has ended, reading the terminal meanwhile."""
        def ended():
            self._pump()
            done, status = os.waitpid(self.pid, os.WNOHANG)
            if done:
                self.status = os.waitstatus_to_exitcode(status)
                return True
            return False

        wait_until("the program on the terminal to end", ended, deadline)
        return self.status

    def close(self):
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            os.waitpid(self.pid, 0)
            self.status = -signal.SIGKILL
        os.close(self.fd)
