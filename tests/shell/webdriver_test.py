"""The real window driven through WebKitWebDriver: the page, the call bridge, capture events, the
screenshot scheme, the Content-Security-Policy and a window screenshot. Under X11 by default;
QTPD_TEST_DISPLAY=wayland runs it under a headless Weston instead.

usage: webdriver_test.py QUIETPAD WEBKIT_WEBDRIVER
"""

import base64
import os
import struct
import sys
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))

from quietpad_testkit.checks import check, check_eq, run_cases, skip_if_unusable  # noqa: E402
from quietpad_testkit.display import open_display  # noqa: E402
from quietpad_testkit.scratch import Home  # noqa: E402
from quietpad_testkit.waits import Failure, wait_until  # noqa: E402
from quietpad_testkit.webdriver import PAGE_URL, DrivenApp  # noqa: E402

skip_if_unusable()
EXE, DRIVER = os.path.realpath(sys.argv[1]), sys.argv[2]
# A 1x1 PNG.
PNG = base64.b64decode(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==")

RAW_CALL = """
const [message, done] = arguments;
window.webkit.messageHandlers.qtpd.postMessage(message).then(
    (value) => done({ok: true, value}), (e) => done({ok: false, error: e.message}));
"""

FETCH = """
const [url, done] = arguments;
fetch(url).then(async (r) => done({status: r.status, size: (await r.arrayBuffer()).byteLength,
                                   csp: r.headers.get('content-security-policy')}),
                (e) => done({error: String(e)}));
"""

IMAGE = """
const [url, done] = arguments;
const img = new Image();
img.onload = () => done({loaded: true, width: img.naturalWidth});
img.onerror = () => done({loaded: false});
img.src = url;
"""


def asset_url(path):
    return "qtpd-asset://localhost/" + urllib.parse.quote(path, safe="")


display = open_display()
home = Home(display)
pick = os.path.join(home.root, "picked folder")
os.makedirs(pick)
env = dict(home.env, QUIETPAD_AUTOMATION="1", QUIETPAD_TEST_PICK_FOLDER=pick)
wd = None


def call(cmd, args=None):
    return wd.call(cmd, args)


def ok(cmd, args=None):
    return wd.ok(cmd, args)


def page_and_window():
    check_eq(wd.s("GET", "/title"), "Quietpad — Review", "title")
    check_eq(wd.s("GET", "/url"), PAGE_URL, "address")
    # Without a watched folder the page opens on the first-run onboarding.
    wait_until("the onboarding", lambda: wd.run(
        "const e = document.getElementById('onboarding'); return e && e.dataset.step") == "pick")


def commands_through_the_bridge():
    cases = [
        ("get_watch_state", {}, True, "idle"),
        # The connection, and the browsers' hosts beside it (none in this home).
        ("get_extension_status", {}, True,
         lambda v: v["connection"] == "disconnected" and all(
             b["host"] == "none" for b in v["browsers"])),
        ("get_last_event", {}, True, None),
        ("get_data_root", {}, True, home.data_root),
        ("shell_get_version", {}, True, "1.1.0"),
        ("nope", {}, False, "Command nope not found"),
        ("read_session", {"project": "a", "date": "2026-01-02"}, False,
         'Invalid arguments for command read_session: "sessionId" is missing'),
        ("set_run_in_background", {"enabled": "true"}, False,
         'Invalid arguments for command set_run_in_background: "enabled" must be true or false'),
        ("shell_pick_folder", {}, False,
         'Invalid arguments for command shell_pick_folder: "title" is missing'),
        ("shell_pick_folder", {"title": "Choose a folder"}, True, pick),
        ("add_watched_folder", {"path": os.path.join(home.root, "missing")}, False, None),
    ]
    for cmd, args, succeeds, want in cases:
        result = call(cmd, args)
        check_eq(result["ok"], succeeds, f"{cmd} {args} succeeded ({result})")
        got = result["value"] if succeeds else result["error"]
        if callable(want):
            check(want(got), f"{cmd} {args}: {got}")
        elif want is not None:
            check_eq(got, want, f"{cmd} {args}")
    malformed = "Malformed call: expected {\"cmd\": name, \"args\": object}"
    for message in ["get_watch_state", {"cmd": 5, "args": {}},
                    {"cmd": "get_watch_state", "args": [1]}]:
        result = wd.run_async(RAW_CALL, message)
        check_eq(result, {"ok": False, "error": malformed}, f"message {message!r}")
    check_eq(wd.run_async(RAW_CALL, {"cmd": "get_watch_state"}), {"ok": True, "value": "idle"},
             "a call without args")


def login_item():
    entry = os.path.join(home.config, "autostart", "com.quietpad.Quietpad.desktop")
    check_eq(ok("shell_is_login_item_enabled"), False, "enabled at first")
    check_eq(ok("shell_set_login_item", {"enabled": True}), None, "switching on")
    check_eq(ok("shell_is_login_item_enabled"), True, "enabled after on")
    with open(entry) as f:
        text = f.read()
    check(f"\nExec={EXE}\n" in text, f"the entry starts the executable: {text}")
    check_eq(ok("shell_set_login_item", {"enabled": False}), None, "switching off")
    check(not os.path.exists(entry), "the entry is removed")
    check_eq(ok("shell_is_login_item_enabled"), False, "enabled after off")


def capture_events():
    wd.run("window.__events = []; window.addEventListener('qtpd-event', "
           "(e) => window.__events.push(e.detail)); return true;")
    ok("set_ai_config", {"endpoint": "", "model": "", "visionEndpoint": "", "visionModel": ""})
    repo = home.git_repo("alpha")
    ok("add_watched_folder", {"path": repo})
    ok("start_watching")
    check_eq(ok("get_watch_state"), "watching", "state")
    with open(os.path.join(repo, "notes.txt"), "w") as f:
        f.write("changed\n")

    def event(kind):
        events = wd.run("return window.__events")
        return next((e for e in events if e["name"] == "qtpd://capture"
                     and e["payload"]["kind"] == kind), None)

    changed = wait_until("the file-change event", lambda: event("file-change"))
    check_eq(changed["payload"]["project"], "alpha", "project")
    check_eq(changed["payload"]["detail"], "changed: notes.txt", "detail")

    entry = ok("manual_capture", {"project": "alpha", "note": "remember the flag"})
    check(isinstance(entry, dict), f"the written entry: {entry}")
    manual = wait_until("the manual event", lambda: event("manual"))
    check_eq(manual["payload"]["project"], "alpha", "project")
    check_eq(ok("get_last_event"), manual["payload"], "the last event")
    # The page reads its folder list at start; reloaded, it shows the home view and the event.
    wd.reload()
    wait_until("the page to show the event", lambda: "alpha" in wd.run(
        "const e = document.getElementById('last-event'); return e ? e.textContent : ''"))
    wait_until("the page's watch state", lambda: wd.run(
        "const e = document.getElementById('watch-state'); return e && e.dataset.state")
        == "watching")


def screenshots():
    shot = os.path.join(home.data_root, "alpha", "shot.png")
    os.makedirs(os.path.dirname(shot), exist_ok=True)
    with open(shot, "wb") as f:
        f.write(PNG)
    in_app_data = os.path.join(home.app_data, "screenshots", "a.png")
    os.makedirs(os.path.dirname(in_app_data), exist_ok=True)
    with open(in_app_data, "wb") as f:
        f.write(PNG)
    secret = os.path.join(home.root, "secret.png")
    with open(secret, "wb") as f:
        f.write(PNG)
    os.symlink(secret, os.path.join(home.data_root, "alpha", "link.png"))
    root_url = "qtpd-asset://localhost" + urllib.parse.quote(home.data_root)

    cases = [
        (asset_url(shot), 200),
        ("qtpd-asset://localhost" + urllib.parse.quote(shot), 200),
        (asset_url(in_app_data), 200),
        (asset_url(os.path.join(home.data_root, "alpha", "missing.png")), 404),
        (asset_url(secret), 403),
        (asset_url("/etc/passwd"), 403),
        (asset_url(os.path.join(home.data_root, "alpha", "link.png")), 403),
        (root_url + "/..%2F..%2F..%2Fsecret.png", 403),
        (root_url + "%2F%2E%2E%2F%2E%2E%2F%2E%2E%2Fsecret.png", 403),
        (root_url + "/alpha/%2e%2e/%2e%2e/%2e%2e/%2e%2e/%2e%2e/%2e%2e/%2e%2e/etc/passwd", 403),
        (asset_url(home.data_root + "/../../../secret.png"), 403),
    ]
    for url, status in cases:
        got = wd.run_async(FETCH, url)
        check_eq(got.get("status"), status, f"fetch {url} ({got})")
        if status == 200:
            check_eq(got["size"], len(PNG), f"size of {url}")
    check_eq(wd.run_async(IMAGE, asset_url(shot)), {"loaded": True, "width": 1}, "<img> of a shot")
    check_eq(wd.run_async(IMAGE, asset_url(secret)), {"loaded": False}, "<img> outside")

    # A data root chosen later is readable from then on.
    moved = os.path.join(home.root, "moved root")
    os.makedirs(moved)
    later = os.path.join(moved, "b.png")
    with open(later, "wb") as f:
        f.write(PNG)
    check_eq(wd.run_async(FETCH, asset_url(later)).get("status"), 403, "before set_data_root")
    ok("set_data_root", {"path": moved})
    check_eq(wd.run_async(FETCH, asset_url(later)).get("status"), 200, "after set_data_root")


def content_security_policy():
    page = wd.run_async(FETCH, "/index.html")
    check_eq(page.get("status"), 200, "the page through fetch")
    csp = page.get("csp") or ""
    for part in ("default-src 'none'", "script-src 'self'", "img-src 'self' qtpd-asset:"):
        check(part in csp, f"{part!r} in {csp!r}")
    check("unsafe" not in csp, f"nothing unsafe in {csp!r}")
    check_eq(wd.run("try { eval('1'); return 'ran'; } catch (e) { return 'blocked'; }"),
             "blocked", "eval")
    wd.run("const s = document.createElement('script'); s.textContent = 'window.__inline = 1';"
           "document.body.appendChild(s); return true;")
    check_eq(wd.run("return window.__inline === undefined"), True, "inline script blocked")


def navigation_is_refused():
    wd.run("window.location.href = 'http://127.0.0.1:9/elsewhere'; return true;")
    wd.run("window.__still_here = true; return true;")
    check_eq(wd.s("GET", "/url"), PAGE_URL, "address after a navigation attempt")
    check_eq(wd.run("return window.__still_here === true"), True, "the page stayed")


def window_screenshot():
    png = base64.b64decode(wd.s("GET", "/screenshot"))
    check_eq(png[:8], b"\x89PNG\r\n\x1a\n", "PNG signature")
    width, height = struct.unpack(">II", png[16:24])
    check_eq((width, height), (1080, 720), "screenshot size")


app = None
try:
    app = DrivenApp(DRIVER, EXE, env)
    wd = app.wd
    run_cases([
        ("page and window", page_and_window),
        ("commands through the bridge", commands_through_the_bridge),
        ("login item", login_item),
        ("capture events reach the page", capture_events),
        ("screenshots only from allowed folders", screenshots),
        ("Content-Security-Policy", content_security_policy),
        ("navigation away is refused", navigation_is_refused),
        ("window screenshot", window_screenshot),
    ], lambda name: app.diagnose(os.path.join(os.getcwd(), "failures"), name))
except Failure as e:
    print(f"FAIL {e}")
    sys.exit(1)
finally:
    if app:
        app.close()
    home.remove()
    display.close()
