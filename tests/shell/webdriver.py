"""A small client for the W3C WebDriver endpoints the window tests use (WebKitWebDriver on
127.0.0.1), and a free loopback port to start it on."""

import json
import socket
import urllib.error
import urllib.request

from harness import Failure


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class WebDriver:
    """The few W3C WebDriver endpoints the tests use."""

    def __init__(self, port):
        self.base = f"http://127.0.0.1:{port}"
        self.session = None

    def request(self, method, path, body=None):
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
        caps = {"capabilities": {"alwaysMatch": {
            "browserName": "Quietpad",
            "webkitgtk:browserOptions": {"binary": binary, "args": []},
        }}}
        self.session = self.request("POST", "/session", caps)["sessionId"]

    def s(self, method, path, body=None):
        return self.request(method, f"/session/{self.session}{path}", body)

    def run(self, script, *args):
        """Runs `script` in the page and answers what it returns."""
        return self.s("POST", "/execute/sync", {"script": script, "args": list(args)})

    def run_async(self, script, *args):
        """Runs `script` in the page; it answers by calling its last argument."""
        return self.s("POST", "/execute/async", {"script": script, "args": list(args)})
