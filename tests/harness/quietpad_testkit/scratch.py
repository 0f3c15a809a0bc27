"""A scratch HOME: every path the app and git use points into a temporary folder."""

import os
import shutil
import socket
import subprocess
import tempfile


def closed_port():
    """A TCP port on 127.0.0.1 that nothing listened on a moment ago."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Home:
    """A temporary HOME with the XDG folders inside it, and the environment that points there.

    `display` (from `quietpad_testkit.display`), when given, sets the variables that put windows
    on that display; without it the caller's DISPLAY passes through."""

    def __init__(self, display=None, prefix="qtpd-shell-"):
        self.root = tempfile.mkdtemp(prefix=prefix)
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
            # The model-server finder asks one port where nothing listens, never the usual ports
            # of this machine.
            QUIETPAD_MODEL_PORTS=f"llama-server={closed_port()}",
        )
        self.env.pop("QUIETPAD_AUTOMATION", None)
        self.env.pop("QUIETPAD_TEST_PICK_FOLDER", None)
        if display is not None:
            display.apply(self.env)

    def write_config(self, text):
        """Writes the app's settings file with `text`."""
        os.makedirs(self.app_data, exist_ok=True)
        with open(os.path.join(self.app_data, "config.json"), "w") as f:
            f.write(text)

    def git_repo(self, name):
        """A new, empty git repository `name` below the scratch folder."""
        path = os.path.join(self.root, "repos", name)
        os.makedirs(path)
        subprocess.run(["git", "init", "-q", path], check=True, env=self.env)
        return path

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)
