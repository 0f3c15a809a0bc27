"""The extension in a real Firefox ESR, talking to the real native host.

The add-on is the .xpi the build makes, unpacked, loaded by web-ext as a temporary add-on (as a
user does from about:debugging). A scratch HOME holds a Firefox profile folder (Firefox has run
there), a watched git repository and the settings (with the fake model server); the app's own
install code writes the host manifest where Firefox reads it. Firefox then starts the real
executable in its own form (the manifest's path and the add-on's id).

Everything runs in a network namespace that holds only loopback: the test re-starts itself there
first, so Firefox's update and telemetry attempts fail at once and nothing leaves the machine.
The pages drive themselves: the first waits until the add-on is installed, each page that throws
waits until its entry is written before going on, so that every step follows the one before.
Firefox is started once for all the cases.

usage: firefox_test.py QUIETPAD HOST_INSTALLER FAKE_MODEL XPI NODE WEB_EXT FIREFOX
"""

import fcntl
import json
import os
import re
import socket
import struct
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from browser_test import MODEL_REPLY, Pages, Scratch  # noqa: E402
from quietpad_testkit import waits  # noqa: E402
from quietpad_testkit.checks import check  # noqa: E402
from quietpad_testkit.fake_model import FakeModel  # noqa: E402
from quietpad_testkit.processes import Process  # noqa: E402
from quietpad_testkit.scratch import Home  # noqa: E402
from quietpad_testkit.waits import Failure  # noqa: E402

INSIDE = "QTPD_FIREFOX_TEST_NETNS"
ADDON_ID = "quietpad@quietpad.app"


def wait_until(what, condition, deadline=90.0):
    """The harness's wait, with the longer deadline a browser start can need."""
    return waits.wait_until(what, condition, deadline, interval=0.1)


def enter_network_namespace():
    """Re-runs this test in a new network namespace (as root a plain one, otherwise inside a user
    namespace that maps the caller to root); answers the child's status."""
    unshare = ["unshare", "--net"] if os.geteuid() == 0 else ["unshare", "--net", "--map-root-user"]
    env = dict(os.environ, **{INSIDE: "1"})
    try:
        return subprocess.run([*unshare, sys.executable, *sys.argv], env=env, check=False).returncode
    except FileNotFoundError:
        print("FAIL: unshare (util-linux) is missing", file=sys.stderr)
        return 1


def loopback_up():
    """Brings up "lo", the namespace's one interface (what `ip link set lo up` does)."""
    siocgifflags, siocsifflags, iff_up = 0x8913, 0x8914, 0x1
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        request = struct.pack("16sH", b"lo", 0)
        flags = struct.unpack("16sH", fcntl.ioctl(s, siocgifflags, request)[:18])[1]
        fcntl.ioctl(s, siocsifflags, struct.pack("16sH", b"lo", flags | iff_up))


class Chain(Pages):
    """The pages of the run, each sending the browser on to the next once its step is done:
    /start on 127.0.0.1 waits for the add-on; /other on other.test (a name Firefox resolves to
    this machine, not watched) throws; /first on 127.0.0.1 throws and waits for the first entry;
    /reject on localhost leaves a rejection unhandled."""

    def __init__(self, scratch):
        self.ready = False
        self.scratch = scratch
        chain = self
        self.PAGES = dict(Pages.PAGES)
        self.PAGES.update({
            "/start": self.page("waiting", "", "/ready", "other.test", "/other"),
            "/other": self.page("other", '<script src="/boom.js"></script>', "", "127.0.0.1",
                                "/first"),
            "/first": self.page("first", '<script src="/boom.js"></script>', "/written?count=1",
                                "localhost", "/reject"),
            "/reject": "<!doctype html><title>session</title>"
                       "<script>Promise.reject(new Error('session expired'))</script>",
            "/next.js": "const here = document.currentScript.dataset;\n"
                        "async function go() {\n"
                        "  while (here.wait && (await (await fetch(here.wait)).text()) !== 'yes') {\n"
                        "    await new Promise((done) => setTimeout(done, 100));\n"
                        "  }\n"
                        "  location.replace(`http://${here.host}:${location.port}${here.to}`);\n"
                        "}\n"
                        "go();\n",
            "/ready": lambda _: "yes" if chain.ready else "no",
            "/written": lambda request: "yes" if len(chain.scratch.entries()) >= int(
                request.path.split("count=")[1]) else "no",
        })
        super().__init__()

    @staticmethod
    def page(title, body, wait, host, to):
        return (f"<!doctype html><title>{title}</title>{body}"
                f'<script src="/next.js" data-wait="{wait}" data-host="{host}" data-to="{to}">'
                "</script>")


def run(quietpad, installer, fake_model, xpi, node, web_ext, firefox, home):
    model = FakeModel(fake_model, home.root, MODEL_REPLY, home.env)
    browser = None
    try:
        scratch = Scratch(home, model.url)
        # Firefox has run here: its profile folder exists, so the install writes its manifest.
        os.makedirs(os.path.join(home.home, ".mozilla", "firefox"))
        with open(os.path.join(home.home, ".mozilla", "firefox", "profiles.ini"), "w") as f:
            f.write("[General]\nStartWithLastProfile=1\n")
        subprocess.run([installer, quietpad], env=scratch.env, check=True)
        manifest_path = os.path.join(home.home, ".mozilla", "native-messaging-hosts",
                                     "com.quietpad.native.json")
        with open(manifest_path) as f:
            manifest = json.load(f)
        check(manifest["allowed_extensions"] == [ADDON_ID], f"the host allows {manifest}")
        check(manifest["path"] == quietpad, f"the manifest starts {manifest['path']}")

        addon = os.path.join(home.root, "addon")
        with zipfile.ZipFile(xpi) as package:
            package.extractall(addon)
        with open(os.path.join(addon, "manifest.json")) as f:
            check(json.load(f)["browser_specific_settings"]["gecko"]["id"] == ADDON_ID,
                  "the package's add-on id")

        pages = Chain(scratch)
        env = dict(scratch.env, MOZ_HEADLESS="1", NO_UPDATE_NOTIFIER="1", TMPDIR=home.root)
        browser = Process(
            [node, web_ext, "run", "--no-config-discovery", "--source-dir", addon,
             f"--firefox={firefox}", "--no-input", "--no-reload",
             "--pref=network.dns.localDomains=other.test", "--pref=dom.security.https_first=false",
             f"--start-url=http://127.0.0.1:{pages.port}/start"],
            env, "firefox")

        wait_until("the add-on to be installed",
                   lambda: "as a temporary add-on" in browser.stdout() or not browser.alive())
        check(browser.alive(), "web-ext ended early")
        pages.ready = True

        # The uncaught error on 127.0.0.1, then the rejection on localhost: two entries, in order.
        entries = wait_until("the two entries", lambda: len(scratch.entries()) >= 2 and
                             scratch.entries())
        check(len(entries) == 2, f"{len(entries)} entries")
        check(all(h.get("title") == "Checkout reads a missing cart" for h, _ in entries),
              f"entry headers {[h for h, _ in entries]}")
        check(("other.test:%d" % pages.port, "/boom.js") in pages.hosts,
              "the page on the other host name never ran")

        def note(marker):
            for line in model.request_lines():
                content = json.loads(line)["messages"][-1]["content"]
                if isinstance(content, list):
                    content = " ".join(part.get("text", "") for part in content)
                if marker in content:
                    return content
            return None

        local = f"http://127.0.0.1:{pages.port}"
        error = wait_until("the error's model request", lambda: note("cart is undefined"))
        for pattern in (
            r"TypeError: can't access property \"total\", cart is undefined\n",
            rf"Page: {re.escape(local)}/first\n",
            rf"Source: {re.escape(local)}/boom\.js:2:\d+\n",
            rf"placeOrder@{re.escape(local)}/boom\.js:2:\d+",
        ):
            check(re.search(pattern, error), f"the note lacks {pattern!r}:\n{error}")
        rejection = wait_until("the rejection's model request", lambda: note("session expired"))
        # Firefox's stack names the place; the extension reads it from there.
        check(re.search(rf"Unhandled promise rejection: Error: session expired\nPage: "
                        rf"http://localhost:{pages.port}/reject\nSource: "
                        rf"http://localhost:{pages.port}/reject:1:\d+\n", rejection),
              f"the rejection's note:\n{rejection}")
        check(not any("other.test" in r for r in model.request_lines()),
              "a capture came from the other host name")
        # What the run saw, for whoever reads the test's output.
        print(f"host manifest {manifest_path}, allowing {ADDON_ID}, starting {quietpad}")
        for (header, folder), text in zip(entries, (error, rejection)):
            print(f"entry {header.get('id', '?')} in {os.path.relpath(folder, scratch.data_root)}"
                  f": {text.split(': ', 1)[-1].splitlines()[0]}")
    except Failure as failure:
        if browser:
            raise Failure(f"{failure}\n{browser.stdout()[-3000:]}{browser.stderr()[-3000:]}") \
                from None
        raise
    finally:
        if browser:
            browser.kill()
        model.stop()


def main():
    if len(sys.argv) != 8:
        print(__doc__, file=sys.stderr)
        return 2
    if os.environ.get(INSIDE) != "1":
        return enter_network_namespace()
    loopback_up()
    quietpad, installer, fake_model, xpi, node, web_ext, firefox = (
        os.path.realpath(a) for a in sys.argv[1:])
    home = Home(prefix="qtpd-firefox-")
    try:
        run(quietpad, installer, fake_model, xpi, node, web_ext, firefox, home)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    finally:
        home.remove()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
