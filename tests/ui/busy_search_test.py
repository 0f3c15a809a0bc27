"""A search runs off the window's thread: while one is held on its way to the disk, the window
still answers other calls, and the search's answer arrives once it goes on.

The search is held at a FIFO that the core, under test automation only, opens before searching
(QUIETPAD_TEST_SEARCH_GATE): opening it waits for this test, as a slow disk would.

usage: busy_search_test.py QUIETPAD WEBKIT_WEBDRIVER FAKE_MODEL
"""

import datetime
import errno
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2e import check_eq, main, wait_until  # noqa: E402

GATE_DIR = tempfile.mkdtemp(prefix="qtpd-gate-")
GATE = os.path.join(GATE_DIR, "search-gate")
os.mkfifo(GATE)

# Starts a search and leaves its answer in window.__held once it comes.
START_SEARCH = """
const [project, query] = arguments;
window.__held = 'pending';
window.webkit.messageHandlers.qtpd.postMessage({cmd: 'search_entries', args: {project, query}})
    .then((value) => { window.__held = value; }, (e) => { window.__held = 'error: ' + e.message; });
return true;
"""


def open_writer():
    """The gate's writing end once the held search has opened the reading end, else None."""
    try:
        return os.open(GATE, os.O_WRONLY | os.O_NONBLOCK)
    except OSError as e:
        if e.errno == errno.ENXIO:
            return None
        raise


def cases_for(app):
    def the_window_answers_while_a_search_is_held():
        repo = app.git_repo("api")
        app.ok("add_watched_folder", {"path": repo})
        app.ok("start_watching")
        app.ok("manual_capture", {"project": "api", "note": "Checked the held search"})
        today = datetime.date.today().isoformat()
        session = app.ok("list_sessions", {"project": "api", "date": today})[0]["sessionId"]
        entry = app.ok("read_session",
                       {"project": "api", "date": today, "sessionId": session})[0]

        app.js(START_SEARCH, "api", entry["title"])
        writer = wait_until("the search to be held at its gate", open_writer)
        try:
            # The search is under way and waiting: the window answers all the same.
            check_eq(app.ok("get_watch_state"), "watching", "a call while the search is held")
            check_eq(app.js("return window.__held"), "pending", "the held search")
        finally:
            os.close(writer)
        hits = wait_until("the search's answer",
                          lambda: (lambda v: v if isinstance(v, list) else None)(
                              app.js("return window.__held")))
        check_eq([(h["date"], h["sessionId"], h["entry"]["id"]) for h in hits],
                 [(today, session, entry["id"])], "the search's hits")

    return [("the window answers while a search is held", the_window_answers_while_a_search_is_held)]


if __name__ == "__main__":
    try:
        main(cases_for, env={"QUIETPAD_TEST_SEARCH_GATE": GATE})
    finally:
        os.unlink(GATE)
        os.rmdir(GATE_DIR)
