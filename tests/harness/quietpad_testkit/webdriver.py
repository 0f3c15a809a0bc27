"""A client for the W3C WebDriver endpoints the window tests use (WebKitWebDriver on 127.0.0.1),
and `DrivenApp`: the desktop app started by the driver, its page ready to be driven."""

import base64
import json
import os
import re
import socket
import urllib.error
import urllib.request

from .processes import Process
from .waits import DEADLINE, Failure, wait_until

PAGE_URL = "quietpad://app/index.html"
ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf"

# Calls a command of the core through the page's own bridge; answers {ok, value} or {ok, error}.
BRIDGE_CALL = """
const [cmd, args, done] = arguments;
window.webkit.messageHandlers.qtpd.postMessage({cmd, args}).then(
    (value) => done({ok: true, value}), (e) => done({ok: false, error: e.message}));
"""


def free_port():
    """A TCP port on 127.0.0.1 that was free a moment ago."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class WebDriver:
    """The few W3C WebDriver endpoints the tests use."""

    def __init__(self, port):
        self.base = f"http://127.0.0.1:{port}"
        self.session = None

    def request(self, method, path, body=None):
        """The `value` of the answer; Failure with the driver's text on an HTTP error."""
        data = json.dumps(body).encode() if body is not None else None
        req = urllib.request.Request(self.base + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=60) as response:
                return json.load(response)["value"]
        except urllib.error.HTTPError as e:
            raise Failure(f"{method} {path}: {e.code} {e.read().decode(errors='replace')}")

    def ready(self):
        try:
            return self.request("GET", "/status").get("ready")
        except (OSError, Failure):
            return False

    def start(self, binary):
        """Starts a session: the driver starts `binary`, which must take the automation."""
        caps = {"capabilities": {"alwaysMatch": {
            "browserName": "Quietpad",
            "webkitgtk:browserOptions": {"binary": binary, "args": []},
        }}}
        self.session = self.request("POST", "/session", caps)["sessionId"]

    def s(self, method, path, body=None):
        """A request to an endpoint of the session."""
        return self.request(method, f"/session/{self.session}{path}", body)

    def run(self, script, *args):
        """Runs `script` in the page and answers what it returns."""
        return self.s("POST", "/execute/sync", {"script": script, "args": list(args)})

    def run_async(self, script, *args):
        """Runs `script` in the page; it answers by calling its last argument."""
        return self.s("POST", "/execute/async", {"script": script, "args": list(args)})

    def call(self, cmd, args=None):
        """Calls the core's command `cmd` through the page's bridge: {ok, value} or {ok, error}."""
        return self.run_async(BRIDGE_CALL, cmd, {} if args is None else args)

    def ok(self, cmd, args=None):
        """The value of the command `cmd`; Failure with the core's error text when it fails."""
        result = self.call(cmd, args)
        if not result["ok"]:
            raise Failure(f"{cmd} failed: {result.get('error')}")
        return result.get("value")

    def wait_loaded(self, what="the page", deadline=DEADLINE):
        wait_until(what, lambda: self.run("return document.readyState") == "complete", deadline)

    def reload(self):
        """Reloads the page and waits until the new document has loaded. The old document
        carries a mark, so its own "complete" state is not mistaken for the new one's."""
        self.run("window.__qtpdBeforeReload = true; location.reload(); return true;")

        def reloaded():
            try:
                return self.run("return !window.__qtpdBeforeReload"
                                " && document.readyState === 'complete'")
            except Failure:
                return False  # between two documents

        wait_until("the page after a reload", reloaded)


class DrivenApp:
    """WebKitWebDriver on a free loopback port, and the app `exe` it started in a session, with
    the page loaded. The app inherits the driver's environment `env`, and its standard error
    goes to the driver's."""

    def __init__(self, driver, exe, env):
        port = free_port()
        # The page is painted on the processor. Skia's GPU painting goes through Mesa's software
        # rasteriser on a virtual display, whose worker thread now and then crashes there
        # (swrast_dri.so, seen under load), taking the web process and the test with it; no GL
        # means nothing of ours is tested less, and the window is drawn the same.
        env = dict(env, WEBKIT_SKIA_ENABLE_CPU_RENDERING="1")
        self.driver_process = Process([driver, f"--port={port}"], env, "webdriver", server=True)
        self.wd = WebDriver(port)
        try:
            wait_until("the WebDriver", self.wd.ready)
            self.wd.start(os.path.realpath(exe))
            self.wd.wait_loaded()
        except BaseException as e:
            log = self.stderr()
            self.close()
            if isinstance(e, Failure) and log.strip():
                raise Failure(f"{e}\nthe driver's and the app's standard error:\n{log}") from e
            raise

    def stderr(self):
        """What the driver and the app it started wrote to standard error so far."""
        return self.driver_process.stderr()

    def diagnose(self, folder, name):
        """After a failed case: saves the window as it is now as FAILED-<name>.png in `folder`
        and answers a text with that path and the app's log (its standard error so far)."""
        lines = []
        try:
            png = base64.b64decode(self.wd.s("GET", "/screenshot"))
            os.makedirs(folder, exist_ok=True)
            safe = re.sub(r"[^A-Za-z0-9._-]+", "-", name).strip("-")[:80]
            path = os.path.join(folder, f"FAILED-{safe}.png")
            with open(path, "wb") as f:
                f.write(png)
            lines.append(f"screenshot of the failing window: {path}")
        except (OSError, Failure, ValueError) as e:
            lines.append(f"no screenshot of the failing window: {e}")
        log = self.stderr().strip()
        lines.append("the app's log (the driver's and the app's standard error):")
        lines.append(log or "(empty)")
        return "\n".join(lines)

    def close(self):
        """Ends the driver and the app (both in the driver's process group)."""
        self.driver_process.kill()
