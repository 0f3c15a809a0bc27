"""The window closed to the background lets its page go: WebKit's processes end, the core goes on
capturing and polling the agents' logs, and showing the window builds the page again where it
was. The core polls those logs with the page shown too, and the page learns of the entries from
the capture events alone. Under Xvfb on a private session bus; seen through /proc, X11, the
tray's D-Bus menu and, for the page itself, WebKitWebDriver.

usage: hidden_page_test.py QUIETPAD X11_HELPER WEBKIT_WEBDRIVER
"""

import glob
import http.server
import json
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))

from desktop_probe import (activate, click_menu, close_window, window_state,  # noqa: E402
                           x11)
from quietpad_testkit.checks import check, check_eq, run_cases, skip_if_unusable  # noqa: E402
from quietpad_testkit.processes import Process  # noqa: E402
from quietpad_testkit.scratch import Home  # noqa: E402
from quietpad_testkit.waits import Failure, wait_until  # noqa: E402
from quietpad_testkit.webdriver import PAGE_URL, DrivenApp  # noqa: E402

skip_if_unusable()
EXE, X11, DRIVER = os.path.realpath(sys.argv[1]), sys.argv[2], sys.argv[3]
# The core polls every 20 s, page or no page; room for one missed round on a loaded machine.
AGENT_POLL_DEADLINE = 60


def child_names(pid):
    """The names of the live processes whose parent is `pid`."""
    names = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                head, tail = f.read().rsplit(")", 1)
            fields = tail.split()
            if int(fields[1]) == pid and fields[0] != "Z":
                names.append(head.split("(", 1)[1])
        except (OSError, IndexError):
            pass
    return names


def web_process(pid):
    return any(name.startswith("WebKitWebProces") for name in child_names(pid))


def stable_pixel(pid):
    """The colour at the window's centre when two reads a moment apart agree, else None."""
    first = x11(X11, "pixel", pid)[1]
    time.sleep(0.3)
    return first if first and x11(X11, "pixel", pid)[1] == first else None


LOADED = "Quietpad: page loaded"


def wait_loaded(app, loads):
    """Waits until a page the app built has loaded for the `loads`-th time. Until then the window
    may show GTK's own background or a frame of the page still loading, for as long as a busy
    machine takes: a colour read then is none the rebuilt page shows again."""
    wait_until(f"the page loaded ({loads})", lambda: app.stderr().count(LOADED) >= loads)


def commit(home, repo, message):
    """A commit in `repo`, captured as the post-commit hook captures it."""
    subprocess.run(["git", "-C", repo, "commit", "-q", "--allow-empty", "-m", message],
                   check=True, env=home.env)
    capture = subprocess.run([EXE, "--qtpd-git-commit", repo], env=home.env,
                             capture_output=True, text=True, timeout=60)
    check_eq(capture.returncode, 0, f"the commit capture: {capture.stderr}")


def logged(home, text):
    """Whether an entry under the data root holds `text`."""
    for path in glob.glob(os.path.join(glob.escape(home.data_root), "**", "*"), recursive=True):
        if os.path.isfile(path):
            with open(path, errors="replace") as f:
                if text in f.read():
                    return True
    return False


def claude_log(home, repo):
    """The Claude Code log the agent poll reads for `repo` (created empty)."""
    encoded = "".join(c if c.isascii() and c.isalnum() else "-" for c in repo)
    folder = os.path.join(home.home, ".claude", "projects", encoded)
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "session.jsonl")
    open(path, "w").close()
    return path


def type_prompt(log, text):
    with open(log, "a") as f:
        f.write(json.dumps({"type": "user", "isSidechain": False,
                            "message": {"role": "user", "content": text}}) + "\n")


def the_core_goes_on_while_the_page_is_gone():
    home = Home()
    repo = home.git_repo("alpha")
    log = claude_log(home, repo)
    home.write_config(json.dumps({"watchedFolders": [repo], "agentCaptureSource": "claude-code"}))
    # The app says on standard error each time a page it built has loaded.
    app = Process([EXE], dict(home.env, QUIETPAD_REPORT_PAGE_LOAD="1"), "app")
    second = None
    try:
        wait_until("the window", lambda: window_state(X11, app.pid) == "viewable"
                   or not app.alive())
        check(app.alive(), f"the app ended at start: {app.stderr()}")
        wait_until("the web process", lambda: web_process(app.pid))
        # What the window shows at its centre once the page is drawn: the page built again
        # must be drawn there the same way.
        wait_loaded(app, 1)
        drawn = wait_until("the page drawn", lambda: stable_pixel(app.pid))
        check(drawn not in ("#000000", "#ffffff"), f"the window shows no page: {drawn}")
        for round_ in (1, 2):
            close_window(X11, app.pid)
            wait_until("the window to hide", lambda: window_state(X11, app.pid) == "unmapped")
            # Outside automation the web context goes too, and with it the network process.
            wait_until("WebKit's processes to end", lambda: child_names(app.pid) == [])
            message = f"Committed while hidden {round_}"
            commit(home, repo, message)
            wait_until("the commit's entry", lambda: logged(home, message))
            with open(os.path.join(repo, f"changed-{round_}.txt"), "w") as f:
                f.write("a change whose event has no page to go to\n")
            type_prompt(log, f"a prompt typed while hidden {round_}")
            wait_until("the core's agent poll", lambda: logged(
                home, f"a prompt typed while hidden {round_}"), deadline=AGENT_POLL_DEADLINE)
            check(app.alive(), f"the app ended while hidden: {app.stderr()}")
            click_menu(app.pid, "Open Review Window")
            wait_until("the window to show", lambda: window_state(X11, app.pid) == "viewable")
            wait_until("a new web process", lambda: web_process(app.pid))
            wait_loaded(app, 1 + round_)
            wait_until("the page drawn again", lambda: stable_pixel(app.pid) == drawn)
        close_window(X11, app.pid)
        wait_until("WebKit's processes to end", lambda: child_names(app.pid) == [])
        # A second launch shows the window of the running one, with a page again.
        second = Process([EXE], home.env, "second")
        check_eq(second.wait_exit(), 0, "exit status of the second launch")
        wait_until("the window to show", lambda: window_state(X11, app.pid) == "viewable")
        wait_until("a new web process", lambda: web_process(app.pid))
        check("CRITICAL" not in app.stderr(), f"GLib criticals: {app.stderr()}")
    finally:
        if second:
            second.kill()
        app.kill()
        home.remove()


class HeldModel:
    """A model server on 127.0.0.1 that holds every request until `answer()`, then fails it, so
    that a capture through it is still running when the page goes."""

    def __init__(self):
        self.received = threading.Event()
        self.release = threading.Event()
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                self.rfile.read(int(self.headers.get("Content-Length", 0)))
                outer.received.set()
                outer.release.wait(60)
                self.send_response(503)
                self.send_header("Content-Length", "0")
                self.end_headers()

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def answer(self):
        self.release.set()

    def stop(self):
        self.release.set()
        self.server.shutdown()
        self.server.server_close()


CARD_COUNT = """
const card = document.querySelector(`.project-card[data-project="${arguments[0]}"]`);
const count = card && card.querySelector('.project-card__count');
return count ? count.textContent : '';
"""

PLACE = """
const view = document.getElementById('view');
const selected = document.querySelector('.project-card--selected');
return {view: view && view.dataset.view,
        collapsed: !!document.querySelector('.sidebar--collapsed'),
        theme: document.documentElement.dataset.theme,
        selected: selected ? selected.dataset.project : null};
"""


def the_page_comes_back_where_it_was():
    home = Home()
    alpha, beta = home.git_repo("alpha"), home.git_repo("beta")
    home.write_config(json.dumps({"watchedFolders": [alpha, beta]}))
    model = HeldModel()
    driven = DrivenApp(DRIVER, EXE, dict(home.env, QUIETPAD_AUTOMATION="1"))
    wd = driven.wd
    try:
        app_pid = driver_child(driven.driver_process.pid)
        click = "document.querySelector(arguments[0]).click(); return true;"
        wait_until("the project cards", lambda: wd.run(CARD_COUNT, "beta") != "")
        wd.run(click, '.project-card[data-project="beta"]')
        wd.run(click, ".sidebar__toggle")
        wd.run("localStorage.setItem('qtpd-theme', 'dark'); return true;")
        wd.run(click, '[data-nav="tasks"]')
        wait_until("the tasks view", lambda: wd.run(PLACE)["view"] == "tasks")
        # A call of the page still waiting for its answer when the page goes.
        wd.ok("set_ai_config", {"endpoint": model.url, "model": "", "visionEndpoint": "",
                                "visionModel": ""})
        wd.run("window.webkit.messageHandlers.qtpd.postMessage({cmd: 'manual_capture', "
               "args: {project: 'alpha', note: 'held by the model'}}); return true;")
        wait_until("the capture's model request", model.received.is_set)

        close_window(X11, app_pid)
        wait_until("the window to hide", lambda: window_state(X11, app_pid) == "unmapped")
        wait_until("the web process to end", lambda: not web_process(app_pid))
        # Its answer comes for a page that is gone; the capture itself is still written.
        model.answer()
        wait_until("the held capture's entry", lambda: logged(home, "held by the model"))
        commit(home, beta, "Committed while the page was gone")
        wait_until("the commit's entry", lambda: logged(home, "Committed while the page was gone"))

        activate(app_pid)
        wait_until("the window to show", lambda: window_state(X11, app_pid) == "viewable")
        wait_until("a new web process", lambda: web_process(app_pid))
        # The driver's session sees the new view as a new window of the application.
        handles = wait_until("the new view", lambda: wd.s("GET", "/window/handles"))
        wd.s("POST", "/window", {"handle": handles[-1]})
        wd.wait_loaded("the page built again")
        check_eq(wd.s("GET", "/url"), PAGE_URL, "address")
        wait_until("the tasks view again", lambda: wd.run(PLACE)["view"] == "tasks")
        place = wd.run(PLACE)
        check_eq((place["collapsed"], place["theme"]), (True, "dark"), "stored preferences")
        wd.run(click, '[data-nav="home"]')
        wait_until("the home view", lambda: wd.run(PLACE)["view"] == "home")
        check_eq(wd.run(PLACE)["selected"], "beta", "the selected project")
        wait_until("the commit counted", lambda: wd.run(CARD_COUNT, "beta") == "1 entry today")
        check_eq(wd.run(CARD_COUNT, "alpha"), "1 entry today", "the held capture")
        # The page built again talks to the core as the first one did.
        check_eq(wd.ok("get_watch_state"), "watching", "a call through the new page's bridge")
    except Failure as e:
        raise Failure(f"{e}\nthe app's standard error:\n{driven.stderr()}") from e
    finally:
        driven.close()
        model.stop()
        home.remove()


# Cuts the page's own agent-prompt polls off from the core, keeping the projects they name: any
# prompt logged after this came from the core's poll.
CUT_PAGE_POLLS = """
const handler = window.webkit.messageHandlers.qtpd;
const post = handler.postMessage.bind(handler);
window.qtpdPagePolls = [];
handler.postMessage = (message) => {
  if (message && message.cmd === 'poll_agent_prompts') {
    window.qtpdPagePolls.push(message.args.project);
    return Promise.resolve(0);
  }
  return post(message);
};
return true;
"""


def the_core_polls_while_the_page_is_shown():
    home = Home()
    repo = home.git_repo("alpha")
    log = claude_log(home, repo)
    home.write_config(json.dumps({"watchedFolders": [repo], "agentCaptureSource": "claude-code"}))
    driven = DrivenApp(DRIVER, EXE, dict(home.env, QUIETPAD_AUTOMATION="1"))
    wd = driven.wd
    try:
        wait_until("the project card", lambda: wd.run(CARD_COUNT, "alpha") == "0 entries today")
        wd.run(CUT_PAGE_POLLS)
        # The page's calls go through the cut: a poll it asks for is kept back.
        check_eq(wd.ok("poll_agent_prompts", {"project": "alpha"}), 0, "a page poll kept back")
        check_eq(wd.run("return window.qtpdPagePolls.splice(0)"), ["alpha"], "the cut in place")

        type_prompt(log, "a prompt typed with the window open")
        wait_until("the core's agent poll", lambda: logged(
            home, "a prompt typed with the window open"), deadline=AGENT_POLL_DEADLINE)
        # The page hears of the entry through the capture event and counts it, asking nothing.
        wait_until("the entry counted", lambda: wd.run(CARD_COUNT, "alpha") == "1 entry today")
        check_eq(wd.run("return window.qtpdPagePolls"), [], "agent polls asked by the page")
    except Failure as e:
        raise Failure(f"{e}\nthe app's standard error:\n{driven.stderr()}") from e
    finally:
        driven.close()
        home.remove()


def driver_child(driver_pid):
    """The pid of the app the driver started."""
    def find():
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open(f"/proc/{entry}/stat") as f:
                        head, tail = f.read().rsplit(")", 1)
                    if int(tail.split()[1]) == driver_pid and head.endswith("(quietpad"):
                        return int(entry)
                except (OSError, IndexError):
                    pass
        return None
    return wait_until("the app under the driver", find)


try:
    run_cases([
        ("closed to the background, WebKit's processes end and the core goes on",
         the_core_goes_on_while_the_page_is_gone),
        ("shown again, the page comes back on its view and project",
         the_page_comes_back_where_it_was),
        ("with the page shown, the core polls the agents' logs and the page shows the entry",
         the_core_polls_while_the_page_is_shown),
    ])
except Failure as e:
    print(f"FAIL {e}")
    sys.exit(1)
