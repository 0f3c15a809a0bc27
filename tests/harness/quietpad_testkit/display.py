"""The display the tests' windows appear on.

By default that is the X display the caller set up (tests/shell/in_display.sh starts an Xvfb of
its own and exports DISPLAY). With QTPD_TEST_DISPLAY=wayland the harness starts a headless Weston
instead, on a socket of its own in a private runtime folder, and the app runs with
WAYLAND_DISPLAY and GDK_BACKEND=wayland and without DISPLAY.
"""

import os
import shutil
import socket
import sys
import tempfile

from .processes import Process
from .waits import Failure, wait_until

X11 = "x11"
WAYLAND = "wayland"
MODE_VARIABLE = "QTPD_TEST_DISPLAY"


def requested_mode():
    """The display QTPD_TEST_DISPLAY asks for: "x11" (also when unset or empty) or "wayland"."""
    mode = os.environ.get(MODE_VARIABLE) or X11
    if mode not in (X11, WAYLAND):
        raise Failure(f"{MODE_VARIABLE}={mode!r}: expected {X11!r} or {WAYLAND!r}")
    return mode


class X11Display:
    """The X display given by the caller; the app is kept off any Wayland compositor."""

    mode = X11

    def apply(self, env):
        env.pop("WAYLAND_DISPLAY", None)
        env["GDK_BACKEND"] = "x11"

    def describe(self):
        return f"X display {os.environ.get('DISPLAY', '(unset)')}"

    def close(self):
        pass


class Weston:
    """A headless Weston compositor in a private runtime folder (mode 0700), ready once its
    socket accepts connections. Its helper clients (the desktop shell's panel, the on-screen
    keyboard) run in its process group and end with it."""

    mode = WAYLAND

    def __init__(self, exe="weston", width=1280, height=1024):
        base = tempfile.gettempdir()
        # A Unix socket path holds at most 107 bytes; a deep build tree would overflow it.
        if len(base) > 60:
            base = "/tmp"
        self.runtime = tempfile.mkdtemp(prefix="qtpd-wl-", dir=base)
        os.chmod(self.runtime, 0o700)
        self.name = f"qtpd-{os.getpid()}"
        self.socket_path = os.path.join(self.runtime, self.name)
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"):
            env.pop(name, None)
        self.process = Process(
            [exe, "--backend=headless-backend.so", f"--socket={self.name}", "--idle-time=0",
             "--no-config", f"--width={width}", f"--height={height}"],
            env, "weston", server=True)
        try:
            wait_until("the Wayland compositor's socket",
                       lambda: self._accepts() or not self.process.alive())
            if not self.process.alive():
                raise Failure(f"weston ended at start:\n{self.process.stderr()}")
        except BaseException:
            self.close()
            raise

    @staticmethod
    def available(exe="weston"):
        return shutil.which(exe) is not None

    def _accepts(self):
        if not os.path.exists(self.socket_path):
            return False
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
            try:
                s.connect(self.socket_path)
                return True
            except OSError:
                return False

    def apply(self, env):
        """Points `env` at this compositor and away from any X display."""
        for name in ("DISPLAY", "XAUTHORITY", "WAYLAND_SOCKET"):
            env.pop(name, None)
        env.update(WAYLAND_DISPLAY=self.name, GDK_BACKEND="wayland",
                   XDG_RUNTIME_DIR=self.runtime)

    def describe(self):
        return f"Wayland display {self.name} (weston, headless)"

    def log(self):
        """What the compositor wrote so far."""
        return self.process.stderr() + self.process.stdout()

    def close(self):
        self.process.kill()
        shutil.rmtree(self.runtime, ignore_errors=True)


def open_display(mode=None):
    """The display for `mode` (default: the requested one). Under Wayland without weston
    installed, exits with status 77 (CTest's skipped) saying so."""
    mode = mode or requested_mode()
    if mode == X11:
        return X11Display()
    if not Weston.available():
        print("SKIP: weston is not installed (scripts/install-deps.sh installs it)", flush=True)
        sys.exit(77)
    return Weston()
