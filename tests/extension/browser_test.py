"""The browser extension in a real Chromium, talking to the real native host.

A scratch HOME holds a watched git repository, the settings (with the fake model server) and the
host manifest, written by the app's own install code into the folder Chromium reads for the
profile the test starts it with. Pages served on 127.0.0.1 throw; the entries must appear in the
project's session, once per error and minute, and never for a page on another host name.

Chromium is driven over --remote-debugging-pipe, only to load pages, to read the extension's
storage and badge, and to press the extension's toolbar button: that click is what lets the
extension screenshot a tab. Everything started here is stopped by its own process (group) id.

usage: browser_test.py QUIETPAD HOST_INSTALLER FAKE_MODEL EXTENSION_DIR
Exit status 77 (skipped) when no Chromium is installed.
"""

import base64
import glob
import hashlib
import http.server
import json
import os
import re
import select
import shutil
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))

from quietpad_testkit import waits  # noqa: E402
from quietpad_testkit.checks import check  # noqa: E402
from quietpad_testkit.fake_model import FakeModel  # noqa: E402
from quietpad_testkit.processes import Process  # noqa: E402
from quietpad_testkit.scratch import Home  # noqa: E402
from quietpad_testkit.waits import Failure  # noqa: E402

MODEL_REPLY = json.dumps(
    {"tag": "bugfix", "title": "Checkout reads a missing cart", "summary": "The cart was undefined."}
)


def wait_until(what, condition, deadline=60.0):
    """The harness's wait, with the longer deadline a browser start can need."""
    return waits.wait_until(what, condition, deadline, interval=0.1)


def extension_id(extension_dir):
    """Chrome's id of an extension with a "key": SHA-256 of the public key, a-p for 0-f."""
    with open(os.path.join(extension_dir, "manifest.json")) as f:
        key = base64.b64decode(json.load(f)["key"])
    return "".join(chr(ord("a") + int(c, 16)) for c in hashlib.sha256(key).hexdigest()[:32])


class Pages(http.server.ThreadingHTTPServer):
    """The developer's web app: pages that throw, on 127.0.0.1 and a free port."""

    PAGES = {
        "/app": "<!doctype html><title>ready</title><p>The app.</p>",
        "/boom": '<!doctype html><title>checkout</title><script src="/boom.js"></script>'
        "<script>document.title = 'after-boom'</script>",
        "/boom.js": "function placeOrder(cart) {\n  return cart.total;\n}\nplaceOrder(undefined);\n",
        "/reject": "<!doctype html><title>session</title>"
        "<script>Promise.reject(new Error('session expired'))</script>"
        "<script>setTimeout(() => { document.title = 'after-reject' }, 100)</script>",
    }

    def __init__(self):
        self.hosts = []
        pages = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                pages.hosts.append((self.headers.get("Host", ""), self.path))
                body = pages.PAGES.get(self.path.split("?")[0])
                if body is None:
                    self.send_error(404)
                    return
                if callable(body):
                    body = body(self)
                kind = "text/javascript" if self.path.split("?")[0].endswith(".js") else "text/html"
                data = body.encode()
                self.send_response(200)
                self.send_header("Content-Type", kind + "; charset=utf-8")
                self.send_header("Content-Length", str(len(data)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(data)

            def log_message(self, *args):
                pass

        super().__init__(("127.0.0.1", 0), Handler)
        self.port = self.server_address[1]
        threading.Thread(target=self.serve_forever, daemon=True).start()

    def handle_error(self, request, client_address):
        # A browser that leaves a page drops the connections it no longer needs.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


class Browser:
    """Chromium with the extension, driven over the DevTools pipe (file descriptors 3 and 4)."""

    def __init__(self, chromium, profile, extension_dir, env, start_url):
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()

        def wire_pipes():
            # The browser reads commands on 3 and writes answers on 4.
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        args = [
            chromium,
            "--headless=new",
            f"--user-data-dir={profile}",
            f"--load-extension={extension_dir}",
            f"--disable-extensions-except={extension_dir}",
            "--remote-debugging-pipe",
            "--enable-unsafe-extension-debugging",
            "--host-resolver-rules=MAP other.test 127.0.0.1",
            "--no-first-run",
            "--no-default-browser-check",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--disable-default-apps",
            "--enable-logging=stderr",
            start_url,
        ]
        if os.geteuid() == 0:
            args.insert(2, "--no-sandbox")  # Chromium refuses to run its sandbox as root.
        try:
            self.process = Process(args, env, "chromium", setup=wire_pipes, keep_fds=True)
        finally:
            os.close(to_browser_r)
            os.close(from_browser_w)
        self._buffer = b""
        self._next_id = 0

    def call(self, method, params=None, session=None, deadline=30.0):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        end = time.monotonic() + deadline
        while True:
            while b"\0" in self._buffer:
                raw, self._buffer = self._buffer.split(b"\0", 1)
                answer = json.loads(raw)
                if answer.get("id") != self._next_id:
                    continue  # events and late answers
                if "error" in answer:
                    raise Failure(f"{method}: {answer['error'].get('message')}")
                return answer["result"]
            left = end - time.monotonic()
            if left <= 0 or not self.process.alive():
                raise Failure(f"no answer to {method}")
            ready, _, _ = select.select([self._from_browser], [], [], left)
            if ready:
                chunk = os.read(self._from_browser, 1 << 16)
                if not chunk:
                    raise Failure(f"the browser closed the pipe during {method}")
                self._buffer += chunk

    def targets(self):
        return self.call("Target.getTargets", {"filter": [{}]})["targetInfos"]

    def evaluate(self, target_id, expression):
        session = self.call("Target.attachToTarget", {"targetId": target_id, "flatten": True})
        try:
            result = self.call(
                "Runtime.evaluate",
                {"expression": expression, "awaitPromise": True, "returnByValue": True},
                session=session["sessionId"],
            )
        finally:
            self.call("Target.detachFromTarget", {"sessionId": session["sessionId"]})
        if "exceptionDetails" in result:
            raise Failure(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def log_lines(self, limit=30):
        """The last console messages and errors in the browser's log (D-Bus noise left out)."""
        text = self.process.stderr() + self.process.stdout()
        lines = [line for line in text.splitlines(keepends=True)
                 if "CONSOLE" in line or "ERROR" in line and "dbus" not in line]
        return "".join(lines[-limit:])

    def stop(self):
        try:
            self.call("Browser.close", deadline=5.0)
        except Failure:
            pass
        try:
            self.process.wait_exit(deadline=10.0)
        except Failure:
            pass
        # Helpers left behind in the browser's own group, and only those.
        self.process.kill()
        os.close(self._to_browser)
        os.close(self._from_browser)


class Scratch:
    """The scratch HOME: settings, a watched repository with a change, the data root."""

    def __init__(self, home, model_url):
        self.env = home.env
        self.data_root = home.data_root
        self.project = os.path.join(home.home, "work", "webapp")
        self.profile = os.path.join(home.config, "chromium")
        os.makedirs(self.project)
        for args in (
            ["init", "-q"],
            ["-c", "user.name=Dev", "-c", "user.email=dev@example.invalid", "commit", "-q",
             "--allow-empty", "-m", "start"],
        ):
            subprocess.run(["git", "-C", self.project, *args], env=self.env, check=True)
        with open(os.path.join(self.project, "cart.js"), "w") as f:
            f.write("export const total = (cart) => cart.total;\n")
        home.write_config(json.dumps(
            {
                "watchedFolders": [self.project],
                "ai": {"endpoint": model_url, "model": "m", "visionEndpoint": model_url,
                       "visionModel": "v"},
            },
            indent=2,
        ))

    def entries(self):
        """Entry files of the project, oldest first, as (header dict, folder)."""
        found = []
        for path in sorted(glob.glob(os.path.join(self.data_root, "webapp", "*", "session-*",
                                                  "entry-*.md"))):
            with open(path, encoding="utf-8") as f:
                text = f.read()
            header = dict(
                line.split(": ", 1) for line in text.split("---\n")[1].splitlines() if ": " in line
            )
            found.append((header, os.path.dirname(path)))
        return found


def run(quietpad, installer, fake_model, extension_dir, chromium, home):
    model = FakeModel(fake_model, home.root, MODEL_REPLY, home.env)
    browser = None
    try:
        scratch = Scratch(home, model.url)
        want_id = extension_id(extension_dir)

        # The app's own install code, pointed at the real executable.
        subprocess.run([installer, quietpad], env=scratch.env, check=True)
        manifest_path = os.path.join(scratch.profile, "NativeMessagingHosts",
                                     "com.quietpad.native.json")
        with open(manifest_path) as f:
            manifest = json.load(f)
        check(manifest["allowed_origins"] == [f"chrome-extension://{want_id}/"],
              f"the host allows {manifest['allowed_origins']}, the extension is {want_id}")
        check(manifest["path"] == quietpad, f"the manifest starts {manifest['path']}")

        pages = Pages()
        local = f"http://127.0.0.1:{pages.port}"
        browser = Browser(chromium, scratch.profile, extension_dir, scratch.env, f"{local}/app")
        loaded = wait_until("the extension", lambda: browser.call("Extensions.getExtensions")
                            ["extensions"])
        check([e["id"] for e in loaded] == [want_id], f"loaded {loaded}")

        def tab_and_page():
            targets = browser.targets()
            tab = next((t for t in targets if t["type"] == "tab"), None)
            page = next((t for t in targets if t["type"] == "page"
                         and t["url"].startswith(("http:", "about:"))), None)
            return (tab["targetId"], page["targetId"]) if tab and page else None

        tab, page = wait_until("the app's tab", tab_and_page)

        def title():
            try:
                return browser.evaluate(
                    page, "document.readyState === 'complete' && document.title")
            except Failure:
                return None  # between two documents

        def open_page(url, title_after):
            # The old page's title is changed first: two pages in a row may end with the same
            # title, and the wait must not take the old one for the new.
            browser.evaluate(page, f"document.title = 'navigating'; "
                                   f"location.href = {json.dumps(url)}; true")
            wait_until(f"{url} to load", lambda: title() == title_after)

        wait_until("the app to load", lambda: title() == "ready")
        # The user presses the toolbar button once on the app's tab: the popup opens, and from
        # now on the extension may screenshot this tab while it stays on this site.
        browser.call("Extensions.triggerAction", {"id": want_id, "targetId": tab})
        wait_until("the popup", lambda: any(
            t["url"].endswith("/popup/popup.html") for t in browser.targets()))

        # 1. An uncaught error: one entry, with the note and a screenshot.
        open_page(f"{local}/boom?session=secret#step", "after-boom")
        entries = wait_until("the first entry", scratch.entries)
        check(len(entries) == 1, f"{len(entries)} entries after the first error")
        header, folder = entries[0]
        check(header.get("title") == "Checkout reads a missing cart", f"entry header {header}")
        shot = header.get("screenshot")
        check(shot, f"the entry has no screenshot: {header}")
        with open(os.path.join(folder, shot), "rb") as f:
            check(f.read(8) == b"\x89PNG\r\n\x1a\n", "the screenshot is not a PNG")

        # The fake model records requests a moment after answering them.
        notes = wait_until("a model request carrying the note", lambda: [
            r for r in model.request_lines() if "Cannot read properties of undefined" in r])
        note = json.loads(notes[0])["messages"][-1]["content"]
        if isinstance(note, list):
            note = " ".join(part.get("text", "") for part in note)
        for pattern in (
            r"Uncaught TypeError: Cannot read properties of undefined \(reading 'total'\)\n",
            rf"Page: {re.escape(local)}/boom\n",
            rf"Source: {re.escape(local)}/boom\.js:2:\d+\n",
            rf"at placeOrder \({re.escape(local)}/boom\.js:2:\d+\)",
        ):
            check(re.search(pattern, note), f"the note lacks {pattern!r}:\n{note}")
        check("secret" not in note, f"the note carries the query:\n{note}")
        wait_until("the screenshot to reach the vision model",
                   lambda: any("data:image/png;base64," in r for r in model.request_lines()))

        # 2. The same error again within the minute, then a page on another host name: neither
        # may write. A rejection on localhost follows as a marker: the extension handles reports
        # one after the other and notes each only once the app has answered, so once the marker
        # is noted, whatever the two before it caused has been written.
        open_page(f"{local}/boom", "after-boom")
        other = f"http://other.test:{pages.port}"
        open_page(f"{other}/boom", "after-boom")
        check(("other.test:%d" % pages.port, "/boom.js") in pages.hosts,
              "the page on the other host name never ran")
        open_page(f"http://localhost:{pages.port}/reject", "after-reject")
        marker = "Unhandled promise rejection: Error: session expired"

        def worker():
            return next((t["targetId"] for t in browser.targets()
                         if t["type"] == "service_worker" and want_id in t["url"]), None)

        def recent():
            target = worker()
            if target is None:
                return None
            items = browser.evaluate(
                target, "chrome.storage.local.get('recent').then((s) => s.recent ?? [])")
            return items if items and items[0]["headline"] == marker else None

        summary = [(r["headline"], r["page"], r["ok"], r["screenshot"])
                   for r in wait_until("the marker's capture", recent)]
        entries = scratch.entries()
        check(len(entries) == 2, f"{len(entries)} entries, want the first error and the marker")
        # The popup's list, newest first. Leaving 127.0.0.1 ended the screenshot permission, so
        # the marker went without one.
        check(summary == [
            (marker, f"http://localhost:{pages.port}/reject", True, False),
            ("Uncaught TypeError: Cannot read properties of undefined (reading 'total')",
             f"{local}/boom", True, True),
        ], f"recent captures: {summary}")
        check("screenshot" not in entries[1][0], f"the marker has a screenshot: {entries[1][0]}")
        rejections = wait_until("the model request for the rejection", lambda: [
            r for r in model.request_lines() if "Unhandled promise rejection" in r])
        check(len(rejections) == 1 and "Error: session expired" in rejections[0],
              f"model requests for the rejection: {rejections}")
        check(not any("other.test" in r for r in model.request_lines()),
              "a capture came from the other host name")

        # 3. The badge tells how the last capture went.
        badge = browser.evaluate(wait_until("the service worker", worker),
                                 "chrome.action.getBadgeText({})")
        check(badge == "OK", f"badge {badge!r}")
    except Failure as failure:
        if browser:
            raise Failure(f"{failure}\n{browser.log_lines()}") from None
        raise
    finally:
        if browser:
            browser.stop()
        model.stop()


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    quietpad, installer, fake_model, extension_dir = (os.path.realpath(a) for a in sys.argv[1:])
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        print("SKIP: no chromium", file=sys.stderr)
        return 77
    home = Home(prefix="qtpd-extension-")
    try:
        run(quietpad, installer, fake_model, extension_dir, chromium, home)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    finally:
        home.remove()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
