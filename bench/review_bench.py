"""The review view over a long log, in the real window: the time from a keystroke in the search
field to the drawn first page of results, from a click on the archive to its drawn list of days,
and from a click on home to its drawn counts, each as the median and spread of several runs.

    xvfb-run -a dbus-run-session -- python3 bench/review_bench.py HOME [--runs 15] [--rg-runs 5]
        [--quietpad build/dev/app/quietpad] [--driver /usr/bin/WebKitWebDriver]

HOME is a folder `log_bench --home HOME` generated (its data root and its index are used as they
are; the window's own settings live in a scratch HOME). Run on an idle machine.
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "ui"))

from e2e import App  # noqa: E402
from quietpad_testkit.display import open_display  # noqa: E402

MISS, RARE, COMMON = "quokkaphant", "zebracorn", "flaky test"

# Types `query` into the search field as one input event and answers the milliseconds from the
# event until the first page of results (or the empty note) has been drawn: the page is watched for
# the change as it happens, and a task queued from the next animation frame runs once that frame
# has been painted. (Polling on each frame instead would notice the change up to a frame late.)
SEARCH = """
const [query, done] = arguments;
const input = document.querySelector('.rv-search__input');
const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
const shown = () => !document.querySelector('.rv-hits .rv-note--pulse') &&
  document.querySelector('.rv-hits__count, .rv-empty');
const seen = new MutationObserver(() => {
  if (!shown()) return;
  seen.disconnect();
  requestAnimationFrame(() => setTimeout(() => done(performance.now() - started)));
});
seen.observe(document.body, {childList: true, subtree: true, attributes: true, characterData: true});
const started = performance.now();
set.call(input, query);
input.dispatchEvent(new Event('input', {bubbles: true}));
"""

# Empties the search field and answers once the list of days and the day's entries are drawn
# again and the page has been still for a moment (a quarter of a second).
CLEAR = """
const done = arguments[0];
const input = document.querySelector('.rv-search__input');
const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
set.call(input, '');
input.dispatchEvent(new Event('input', {bubbles: true}));
let still = 0;
const look = () => {
  const back = !document.querySelector('.rv-hits') && document.querySelector('.rv-day');
  still = back ? still + 1 : 0;
  if (still >= 15) done(null);
  else requestAnimationFrame(look);
};
requestAnimationFrame(look);
"""

# Clicks the sidebar item `nav` and answers the milliseconds until `css` is in the page and the
# next frame has been drawn.
OPEN = """
const [nav, css, done] = arguments;
const started = performance.now();
document.querySelector(`.sidebar__item[data-nav='${nav}']`).click();
const look = () => {
  if (document.querySelector(css)) requestAnimationFrame(() => done(performance.now() - started));
  else requestAnimationFrame(look);
};
requestAnimationFrame(look);
"""


def ripgrep(folder, query, runs):
    """Milliseconds of `rg -i -F query folder`, a whole process each, `runs` times."""
    times = []
    for _ in range(runs):
        started = time.perf_counter()
        subprocess.run(["rg", "-i", "-F", query, folder], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
        times.append((time.perf_counter() - started) * 1000)
    return times


def shown(times):
    return f"{statistics.median(times):.1f} ({min(times):.1f}-{max(times):.1f})"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("home")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--rg-runs", type=int, default=5)
    parser.add_argument("--quietpad", default="build/dev/app/quietpad")
    parser.add_argument("--driver", default="/usr/bin/WebKitWebDriver")
    opts = parser.parse_args()
    home = os.path.abspath(opts.home)
    display = open_display()
    app = App(opts.quietpad, opts.driver, display,
              config={"dataRoot": os.path.join(home, "data")},
              env={"XDG_CACHE_HOME": os.path.join(home, ".cache")})
    try:
        # The generated log's project is "bench": a watched repository of that name shows it.
        app.ok("add_watched_folder", {"path": os.path.realpath(app.git_repo("bench"))})
        app.reload()
        app.find(".sidebar__item[data-nav='archive']")
        rows = []

        def opening(nav, css, away, away_css):
            times = []
            for _ in range(opts.runs):
                app.js_async(OPEN, away, away_css)
                times.append(app.js_async(OPEN, nav, css))
            return times

        rows.append(("archive: click to drawn days", opening("archive", ".rv-day", "home", "#home")))
        for name, query in (("search: no match", MISS), ("search: a few hits", RARE),
                            ("search: 100-hit cap", COMMON), ("search: two letters", "zq"),
                            ("search: one letter", "e")):
            app.js_async(SEARCH, query)  # the first search of a query warms the page's code
            times = []
            for _ in range(opts.runs):
                # Back to the list of days, settled, so that nothing else is asked of the core.
                app.js_async(CLEAR)
                times.append(app.js_async(SEARCH, query))
            rows.append((f"{name} (keystroke to drawn)", times,
                         ripgrep(os.path.join(home, "data", "bench"), query, opts.rg_runs)))
        rows.append(("home: click to drawn projects",
                     opening("home", ".home__cards", "archive", ".rv-day")))
        print(f"(ms: median (min-max) of {opts.runs} runs; rg -i -F over the same files, "
              f"{opts.rg_runs} runs; ratio = window / rg)\n")
        print("| case | quietpad window | rg -i -F | ratio |\n|---|---|---|---|")
        for name, times, *rg in rows:
            if rg:
                ratio = statistics.median(times) / statistics.median(rg[0])
                print(f"| {name} | {shown(times)} | {shown(rg[0])} | {ratio:.3f}x |")
            else:
                print(f"| {name} | {shown(times)} | | |")
    finally:
        app.close()
        display.close()


if __name__ == "__main__":
    main()
